#pragma once
// The sensor boot loader's side of the raw serial line, as the program speaks it: the Modbus
// broadcast that restarts a running sensor into its boot loader, the loader's sign-on, and its
// block read, block program and end commands. The loader always talks at 38400 baud; its CRCs
// are CRC-16/MODBUS sent high byte first, the reverse of Modbus RTU.
#include <QByteArray>
#include <cstdint>

// Modbus RTU broadcast (slave 0), function 16, register 529 := 256 (the reset command), with its
// CRC low byte first: 00 10 02 11 00 01 02 01 00 8A D1.
QByteArray BootLoaderResetFrame();

namespace BootLoaderProtocol {

inline constexpr int32_t kBaudRate = 38400;
inline constexpr int kBlockCount = 512;
inline constexpr int kBlockBytes = 64;
inline constexpr int kBlockWords = 32;

inline constexpr char kSignOnVersion2 = 'g';
inline constexpr char kSignOnVersion3 = 'h';
inline constexpr char kStart = 'U';
inline constexpr char kStarted = '>';
inline constexpr char kRead = 'r';
inline constexpr char kProgram = 'p';
inline constexpr char kEnd = 'c';

// "r" and the block number, low byte first.
QByteArray ReadCommand(int block);
// "p", the block number low byte first, and the block's 64 bytes.
QByteArray ProgramCommand(int block, const uint8_t* data);
// "c00".
QByteArray EndCommand();

// Length of a block read's reply: "r", the block number, 64 data bytes, the CRC.
inline constexpr int kReadReplyBytes = 69;
// Length of a program command's acknowledgement and of the end command's reply.
inline constexpr int kAckBytes = 2;

} // namespace BootLoaderProtocol

// The block CRC position mask: the k-th data byte that a program command's CRC takes is data
// byte k XOR mask. It must equal the sensor boot loader's value, or no block is acknowledged. A
// setting like the unlock word: an environment variable, else the default.
namespace BootLoaderCrcMask {

inline constexpr const char* kEnvironmentVariable = "BRENNOMAT_BOOTLOADER_CRC_MASK";
inline constexpr int kDefault = 42;

// The variable when it holds a number 0 to 63 (decimal, or hexadecimal with 0x), else the
// default.
int value();
// False when the variable is set but not a number 0 to 63.
bool settingValid();
// The line to print when the setting is refused.
const char* refusedMessage();

} // namespace BootLoaderCrcMask
