/*
 * Declares the adapter between the start-up sequence and the main window. The sequence sees only
 * the TStartUpWindow interface, while this class holds the form and its parts and turns each
 * override into calls on them. It keeps no state of its own, so what a getter returns is the
 * widget's present state.
 */
#pragma once

#include "app/TStartUpSequence.h"

class QAbstractButton;
class QComboBox;

namespace kronvel {

class TMainForm;
struct TMainFormParts;

// The main window's controls and handlers as the start-up sequence drives
// them: every step of the sequence becomes the window's own call.
class TMainStartUpWindow : public TStartUpWindow {
 public:
  TMainStartUpWindow(TMainForm& form, const TMainFormParts& parts) : Form(form), Parts(parts) {}

  void StartTimers() override;
  void InitialiseMaps() override;
  bool LoadMobNames() override;
  void FillLangCombo(const std::string& langName) override;
  void RestoreMaps() override;
  void ShowNickDialog() override;
  void SetStartValues(const std::string& nick, const std::string& password) override;
  void SetIsSDI(bool isSDI) override;
  bool OptionState(TOptionControl control) const override;
  void RestoreOption(TOptionControl control, bool state) override;
  int BlendPosition() const override;
  void SetBlendPosition(int position) override;
  int ComboIndex(TMapCombo combo) const override;
  int ComboCount(TMapCombo combo) const override;
  void SelectComboItem(TMapCombo combo, int index) override;
  void SetMapIndex(TMapCombo combo, int index) override;
  bool StayOnTop() const override;
  void RestoreStayOnTop(bool state) override;
  void SetCellSize(int cellSize) override;
  void SetApplicationTitle(const std::string& title) override;
  void ApplyColorProfile() override;
  void RunLoadImagesHandler() override;
  void ApplyLayout(bool isSDI) override;
  void PositionDisplay() override;
  void SetDoorInset(int inset) override;
  void SetOwnPlayer(const std::string& netNick, const std::string& address) override;
  void SetPositionKnown() override;
  void BuildFavoritesMenu() override;
  void SetWindowStaysOnTop(bool onTop) override;

 private:
  // These two lookups return a widget that can be changed although they are const: the const
  // covers this object's references, not the controls behind them.
  QAbstractButton* Option(TOptionControl control) const;
  QComboBox* Combo(TMapCombo combo) const;

  // Both are references taken in the constructor and not owned, so the form and the parts must
  // outlive this object.
  TMainForm& Form;
  const TMainFormParts& Parts;
};

}  // namespace kronvel
