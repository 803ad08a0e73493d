/*
 * Checks how the login password is kept in the settings file and where its key comes from. A
 * password is sealed with a key that a chain of sources finds or creates; an older compressed form
 * is still readable and is replaced by the sealed one when a key can be had. A value that cannot
 * be opened gives an empty password instead of an error. The tests also cover file modes, the
 * fallback from one key source to the next, and key files that are missing, malformed or not
 * regular files.
 */
#include "settings/PasswordStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>
#include <filesystem>

#include "TFifoWatchdog.h"
#include "TTempFolder.h"
#include "core/CodePage1251.h"
#include "settings/SettingsKeys.h"
#include "settings/TKeyFile.h"

namespace kronvel {
namespace {

using test::TTempFolder;

// The earlier stored form: 0x20, the password's bytes, 0x20 padding to 50
// bytes, every byte's halves exchanged, compressed at the best level.
std::vector<std::uint8_t> EarlierForm(const std::string& cp1251, std::size_t size = 50) {
  std::string plain = " " + cp1251;
  // Pads or cuts to the wanted size. With the leading space, a password of 49 bytes exactly fills
  // the usual 50.
  plain.resize(size, ' ');
  for (char& c : plain) {
    const auto byte = static_cast<unsigned char>(c);
    // Swaps the two halves of the byte: s is 0x73 and becomes 0x37, a space is 0x20 and becomes
    // 0x02.
    c = static_cast<char>(((byte & 0x0F) << 4) | (byte >> 4));
  }
  // Starts as the largest size the result can have; compress2 then sets it to the real size, and
  // the block is cut to that.
  uLongf length = compressBound(static_cast<uLong>(plain.size()));
  std::vector<std::uint8_t> block(length);
  compress2(block.data(), &length, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION);
  block.resize(length);
  return block;
}

// Equal fill values give equal keys, so a test can rebuild a key instead of keeping it.
TSecretKey KeyOf(std::uint8_t fill) {
  std::array<std::uint8_t, kSecretKeyBytes> bytes;
  bytes.fill(fill);
  return TSecretKey(bytes);
}

// A place that holds one key in memory, or does not answer.
class TMemoryKeySource : public TSecretKeySource {
 public:
  // Has three outcomes that the chain must tell apart: an error when the place does not answer,
  // success with no key, and success with a key.
  TResult<std::optional<TSecretKey>> FindKey() override {
    if (!Answers)
      return TError{"no answer"};
    return Key;
  }
  // Replaces any key already held, unlike TKeyFile, which refuses a second one.
  TStatus StoreKey(const TSecretKey& key) override {
    if (!Answers)
      return TError{"no answer"};
    Key = key;
    return TStatus::Success();
  }
  bool Answers = true;
  std::optional<TSecretKey> Key;
};

TEST(EarlierPasswordForm, IsReadBackTrimmed) {
  struct TCase {
    std::string Stored;
    std::string Read;
  } cases[] = {{"secret", "secret"},
               {"pass word", "pass word"},
               {"trailing ", "trailing"},
               {Utf8ToCp1251("Пароль1"), "Пароль1"},
               {std::string(49, 'x'), std::string(49, 'x')},
               {"", ""}};
  for (const TCase& c : cases) {
    const auto block = EarlierForm(c.Stored);
    // A zlib stream with the usual 32 KB window starts with 0x78, and this byte tells the earlier
    // form from the sealed one.
    ASSERT_EQ(block.front(), 0x78);
    EXPECT_EQ(ReadEarlierPassword(block), c.Read) << c.Read;
  }
}

TEST(EarlierPasswordForm, UnreadableBlocksGiveNoPassword) {
  std::vector<std::uint8_t> truncated = EarlierForm("secret");
  // Cuts into the four-byte checksum at the end of the zlib stream.
  truncated.resize(truncated.size() - 3);
  std::vector<std::uint8_t> damaged = EarlierForm("secret");
  damaged[damaged.size() / 2] ^= 0xFF;
  // These three unpack without error but not to exactly 50 bytes; the last would also grow far
  // beyond the expected size.
  const std::vector<std::vector<std::uint8_t>> blocks = {EarlierForm("secret", 49),
                                                         EarlierForm("secret", 51),
                                                         EarlierForm("secret", 100000),
                                                         truncated,
                                                         damaged,
                                                         {0x78},
                                                         {0x78, 0x9C, 0x00}};
  for (const auto& block : blocks)
    EXPECT_FALSE(ReadEarlierPassword(block)) << block.size();
}

TEST(SealedPasswordForm, OpensWithItsKeyOnly) {
  const auto block = SealPassword("Тайна 42", KeyOf(1));
  EXPECT_EQ(block.front(), kSealedFormHeader);
  EXPECT_EQ(OpenSealedPassword(block, KeyOf(1)), "Тайна 42");
  EXPECT_FALSE(OpenSealedPassword(block, KeyOf(2)));
  auto damaged = block;
  // One changed bit has to make the opening fail, not yield a slightly different password.
  damaged.back() ^= 0x01;
  EXPECT_FALSE(OpenSealedPassword(damaged, KeyOf(1)));
  EXPECT_FALSE(OpenSealedPassword({block.begin(), block.begin() + 20}, KeyOf(1)));
  // A fresh nonce every time: the same password never seals the same way.
  EXPECT_NE(SealPassword("Тайна 42", KeyOf(1)), block);
}

TEST(PasswordStore, StoresSealedAndReadsBothForms) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  TMemoryKeySource source;
  // The chain is given a pointer, so the changes made to the source further down take effect on
  // the next call.
  TKeyChain keys({&source});
  EXPECT_EQ(ReadStoredPassword(ini, keys), "");

  ASSERT_TRUE(WriteSetting(ini, setting::Psw, EarlierForm("old one ")));
  EXPECT_EQ(ReadStoredPassword(ini, keys), "old one");

  ASSERT_TRUE(StorePassword(ini, keys, "new one"));
  const std::string stored = ini.ReadString("Login", "Psw", "");
  // The value is stored as hex, so these two digits are the header byte of the sealed form.
  EXPECT_EQ(stored.substr(0, 2), "4B");
  // The password must not show through as hex either: new would appear as 6E6577.
  EXPECT_EQ(stored.find(HexOfBytes({'n', 'e', 'w'})), std::string::npos);
  EXPECT_EQ(folder.Read("data.ini").find("new one"), std::string::npos);
  EXPECT_EQ(ReadStoredPassword(ini, keys), "new one");

  // Another user's key, or none at all, gives no password.
  source.Key = KeyOf(7);
  EXPECT_EQ(ReadStoredPassword(ini, keys), "");
  source.Answers = false;
  EXPECT_EQ(ReadStoredPassword(ini, keys), "");

  // The source still does not answer, so storing an empty password must work without a key.
  ASSERT_TRUE(StorePassword(ini, keys, ""));
  EXPECT_TRUE(ini.ValueExists("Login", "Psw"));
  // The default x is not returned, so the key is there with an empty value.
  EXPECT_EQ(ini.ReadString("Login", "Psw", "x"), "");
}

TEST(PasswordStore, AnEarlierFormIsSealedAtItsFirstRead) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  TMemoryKeySource source;
  TKeyChain keys({&source});
  ASSERT_TRUE(WriteSetting(ini, setting::Psw, EarlierForm("old one")));
  // No key to seal with: the password is read and the value waits.
  source.Answers = false;
  EXPECT_EQ(ReadStoredPassword(ini, keys), "old one");
  // The stored value still starts with 78: without a key it must be left as it was, or the
  // password would be lost.
  EXPECT_EQ(ini.ReadString("Login", "Psw", "").substr(0, 2), "78");
  source.Answers = true;
  EXPECT_EQ(ReadStoredPassword(ini, keys), "old one");
  // The read itself rewrote the value, so reading a password can change the settings file.
  EXPECT_EQ(ini.ReadString("Login", "Psw", "").substr(0, 2), "4B");
  EXPECT_EQ(ReadStoredPassword(ini, keys), "old one");
}

TEST(PasswordStore, TheSettingsFileIsTheUsersAloneWhileItHoldsAPassword) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  TMemoryKeySource source;
  TKeyChain keys({&source});
  // Reads the permission bits from disk on each call, without the file type bits.
  const auto mode = [&] {
    struct stat status {};
    ::stat(folder.Path("data.ini").c_str(), &status);
    return status.st_mode & 0777;
  };
  ASSERT_TRUE(ini.WriteString("Login", "Nick", "Hero"));
  ASSERT_EQ(::chmod(folder.Path("data.ini").c_str(), 0644), 0);
  ASSERT_TRUE(ini.WriteString("Setups", "Lang", "English"));
  EXPECT_EQ(mode(), 0644u);  // no password: the file keeps its mode
  // An empty password is nothing to protect, so the mode stays as it was.
  ASSERT_TRUE(StorePassword(ini, keys, ""));
  EXPECT_EQ(mode(), 0644u);
  ASSERT_TRUE(StorePassword(ini, keys, "secret"));
  EXPECT_EQ(mode(), 0600u);
  // The mode is opened up from outside while a password is stored; the next write, though of
  // another key, has to close it again.
  ASSERT_EQ(::chmod(folder.Path("data.ini").c_str(), 0644), 0);
  ASSERT_TRUE(ini.WriteString("Setups", "Lang", "Русский"));
  EXPECT_EQ(mode(), 0600u);  // any later write keeps it so
}

TEST(PasswordStore, ValuesThatAreNoPasswordNeverStopTheReader) {
  TTempFolder folder;
  TMemoryKeySource source;
  TKeyChain keys({&source});
  // Covers text that is not hex, bare header bytes of both forms, headers with next to nothing
  // behind them, and a first byte that belongs to neither form.
  for (const char* value : {"not hex", "78", "789C", "4B00", "00FF", "4b"}) {
    folder.Write("data.ini", std::string("[Login]\r\nPsw=") + value + "\r\n");
    TIniFile ini(folder.Path("data.ini"));
    EXPECT_EQ(ReadStoredPassword(ini, keys), "") << value;
  }
}

TEST(KeyChain, FallsBackToTheNextPlaceAndKeepsTheKeyItFound) {
  TMemoryKeySource keyring;
  TMemoryKeySource file;
  // The first place does not answer, so the new key has to go to the second.
  keyring.Answers = false;
  TKeyChain keys({&keyring, &file});
  // Looking for a key must not create one; that is left to FindOrCreateKey.
  EXPECT_FALSE(keys.FindKey());
  const auto created = keys.FindOrCreateKey();
  ASSERT_TRUE(created);
  ASSERT_TRUE(file.Key);
  const auto sealed = SealPassword("p", *created);
  EXPECT_EQ(OpenSealedPassword(sealed, *keys.FindKey()), "p");
  // Once the keyring answers it still finds the key in the file.
  keyring.Answers = true;
  EXPECT_EQ(OpenSealedPassword(sealed, *keys.FindOrCreateKey()), "p");
  // The key was found in the file, so no second key was made in the keyring. A new one there would
  // not open what is already sealed.
  EXPECT_FALSE(keyring.Key);
  file.Answers = false;
  keyring.Answers = false;
  EXPECT_FALSE(TKeyChain({&keyring, &file}).FindOrCreateKey());
}

TEST(PasswordStore, APasswordSealedWhileTheKeyringWasDownStaysReadable) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  TMemoryKeySource keyring;
  TMemoryKeySource file;
  TKeyChain keys({&keyring, &file});
  keyring.Answers = false;
  ASSERT_TRUE(StorePassword(ini, keys, "while down"));
  keyring.Answers = true;
  // The keyring now offers a key of its own, and it comes first in the chain. The password was
  // sealed with the key in the file, so reading must go on to that one when the first does not
  // fit.
  keyring.Key = KeyOf(9);
  EXPECT_EQ(ReadStoredPassword(ini, keys), "while down");
}

TEST(KeyFile, IsCreatedForTheUserOnlyAndNeverReplaced) {
  TTempFolder folder;
  TKeyFile file(folder.Path("config/kronvel/password.key"));
  // The outer result is a success and the optional inside it is empty: an absent file means no key
  // yet, not an error.
  EXPECT_FALSE(*file.FindKey());
  ASSERT_TRUE(file.StoreKey(KeyOf(3)));
  struct stat status {};
  ASSERT_EQ(::stat(file.Path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The file holds the bare 32 bytes of the key, with no header or line end.
  EXPECT_EQ(status.st_size, 32);
  const auto sealed = SealPassword("p", KeyOf(3));
  EXPECT_EQ(OpenSealedPassword(sealed, **file.FindKey()), "p");
  // Replacing the key would make every password sealed with the first one unreadable.
  EXPECT_FALSE(file.StoreKey(KeyOf(4)));
  EXPECT_EQ(OpenSealedPassword(sealed, **file.FindKey()), "p");
  folder.Write("config/kronvel/password.key", "short");
  // Here the result itself fails: a file of the wrong length is an error, not an absent key.
  EXPECT_FALSE(file.FindKey());
}

TEST(KeyFile, AKeyFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  TTempFolder folder;
  TKeyFile stored(folder.Path("config/real.key"));
  ASSERT_TRUE(stored.StoreKey(KeyOf(3)));
  // Opening a named pipe for reading normally waits for a writer, so a careless reader would hang
  // the test; the watchdog notices such a wait.
  test::TFifoWatchdog pipe(folder.Path("config/pipe.key"));
  ASSERT_TRUE(pipe.Made);
  std::filesystem::create_directory(folder.Path("config/folder.key"));
  // The link leads to a valid key file in the same folder, so it is refused for being a link and
  // not for its content.
  std::filesystem::create_symlink("real.key", folder.Path("config/link.key"));
  const struct {
    const char* Name;
    const char* Reason;
  } files[] = {
      {"pipe.key", "a named pipe"}, {"folder.key", "a folder"}, {"link.key", "a symbolic link"}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    TKeyFile keyFile(folder.Path(std::string("config/") + file.Name));
    const auto found = keyFile.FindKey();
    ASSERT_FALSE(found);
    EXPECT_NE(found.Message().find(keyFile.Path()), std::string::npos) << found.Message();
    EXPECT_NE(found.Message().find(file.Reason), std::string::npos) << found.Message();
  }
  EXPECT_FALSE(pipe.Released()) << "the key file reader waited on the pipe";
  // The refusals left the real key as it was, including the one the link pointed to.
  EXPECT_EQ(OpenSealedPassword(SealPassword("p", KeyOf(3)), **stored.FindKey()), "p");
}

TEST(KeyFile, AKeyLeftInATemporaryFileByAnInterruptedStoreIsRemoved) {
  TTempFolder folder;
  folder.Write("config/.password.key.kronvel-Ab12Cd", "a key a killed store left");
  const std::string left = folder.Path("config/.password.key.kronvel-Ab12Cd");
  // Access and modification time, both a billion seconds after the epoch, so the file looks long
  // abandoned and not like one in use by a running store.
  const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, left.c_str(), longAgo, 0), 0);
  TKeyFile file(folder.Path("config/password.key"));
  ASSERT_TRUE(file.StoreKey(KeyOf(3)));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("config")))
    names.push_back(entry.path().filename().string());
  // Storing the key removed the leftover and left no temporary file of its own.
  EXPECT_EQ(names, std::vector<std::string>{"password.key"});
}

}  // namespace
}  // namespace kronvel
