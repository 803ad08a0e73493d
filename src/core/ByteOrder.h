/*
 * Reads and writes little-endian integers by shifting single bytes, so the result does not depend
 * on the machine's byte order or on alignment. The free functions check no bounds: the caller must
 * provide two or four bytes. TByteWriter uses them to append to a caller's vector, and TByteReader
 * to walk a range, checking the length before it reads.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kronvel {

// Little-endian field access for files and packets. Every multi-byte field
// that leaves or enters the program goes through these, never through a cast.

inline std::uint16_t ReadUInt16LE(const std::uint8_t* bytes) {
  // The bytes 34 12 give 0x1234.
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t ReadUInt32LE(const std::uint8_t* bytes) {
  // Each byte is widened before its shift: as a signed int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline std::int32_t ReadInt32LE(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(ReadUInt32LE(bytes));
}

inline void WriteUInt16LE(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteUInt32LE(std::uint8_t* bytes, std::uint32_t value) {
  // The casts keep the low eight bits, so 0x12345678 is stored as 78 56 34 12.
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
  bytes[2] = static_cast<std::uint8_t>(value >> 16);
  bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void WriteInt32LE(std::uint8_t* bytes, std::int32_t value) {
  WriteUInt32LE(bytes, static_cast<std::uint32_t>(value));
}

// Appends fields to a growing byte image.
class TByteWriter {
 public:
  // The vector is held by reference and must outlive the writer; fields go after whatever it
  // already contains.
  explicit TByteWriter(std::vector<std::uint8_t>& target) : Target(target) {}

  void Byte(std::uint8_t value) { Target.push_back(value); }
  void Int32(std::int32_t value) {
    std::uint8_t field[4];
    WriteInt32LE(field, value);
    Target.insert(Target.end(), field, field + 4);
  }
  // The trip through the signed type keeps all 32 bits: 0xFFFFFFFF becomes -1 and is written as FF
  // FF FF FF.
  void UInt32(std::uint32_t value) { Int32(static_cast<std::int32_t>(value)); }
  void Bytes(const std::uint8_t* data, std::size_t count) {
    // data must not point into Target itself, because the insertion may move its storage.
    Target.insert(Target.end(), data, data + count);
  }
  void Zeros(std::size_t count) { Target.insert(Target.end(), count, 0); }

 private:
  std::vector<std::uint8_t>& Target;
};

// Reads fields from a byte range; every read says whether the bytes were there,
// so a short input is noticed before anything is taken from it.
class TByteReader {
 public:
  // The bytes are not copied, so they must outlive the reader.
  TByteReader(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}

  std::size_t Position() const { return Offset; }
  std::size_t Remaining() const { return Size - Offset; }
  // Offset never passes Size, so Remaining cannot wrap. Comparing count with it also avoids the
  // overflow that Offset + count could have.
  bool Has(std::size_t count) const { return Remaining() >= count; }

  bool Byte(std::uint8_t& value) {
    // A failed read changes neither value nor the position; the other reads keep the same rule.
    if (!Has(1)) return false;
    value = Data[Offset++];
    return true;
  }
  bool Int32(std::int32_t& value) {
    if (!Has(4)) return false;
    value = ReadInt32LE(Data + Offset);
    Offset += 4;
    return true;
  }
  bool UInt32(std::uint32_t& value) {
    if (!Has(4)) return false;
    value = ReadUInt32LE(Data + Offset);
    Offset += 4;
    return true;
  }
  bool Bytes(std::uint8_t* target, std::size_t count) {
    if (!Has(count)) return false;
    for (std::size_t i = 0; i < count; ++i) target[i] = Data[Offset + i];
    Offset += count;
    return true;
  }
  // Only Remaining() bytes may be read from here; nothing is checked.
  const std::uint8_t* Peek() const { return Data + Offset; }
  bool Skip(std::size_t count) {
    if (!Has(count)) return false;
    Offset += count;
    return true;
  }

 private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Offset = 0;
};

}  // namespace kronvel
