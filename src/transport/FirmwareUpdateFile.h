#pragma once
// The firmware image file (".fwu"): text lines, each ended by CR LF, CR or LF; line i (0 to
// 511) is flash block i, its first 128 characters 64 pairs of hexadecimal digits (either case),
// pair j being byte j of the block. Characters after the 128th and lines after the 512th are
// ignored. No header, no address field, no checksum. A file with fewer than 512 lines, or with
// one of them shorter than 128 characters or with another character among them, is refused
// whole: nothing of it is used.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// 512 blocks of 64 bytes, byte j of block i as the file gives it.
struct FirmwareImage {
    static constexpr int kBlocks = 512;
    static constexpr int kBlockBytes = 64;
    std::array<uint8_t, kBlocks * kBlockBytes> bytes{};

    const uint8_t* block(int i) const { return bytes.data() + i * kBlockBytes; }
    uint8_t* block(int i) { return bytes.data() + i * kBlockBytes; }
    bool operator==(const FirmwareImage&) const = default;
};

namespace FirmwareUpdateFile {

inline constexpr int kLines = FirmwareImage::kBlocks;
inline constexpr int kHexCharacters = 2 * FirmwareImage::kBlockBytes;

// Reads a file piece by piece, keeping only what the image needs, so a file of any size is
// read in bounded memory and time.
class Reader {
public:
    // The next bytes of the file. False once nothing more is needed: the image is complete or
    // the file refused (the rest need not be read).
    bool feed(const char* data, qsizetype size);
    // After the last bytes: the image, or nullopt and why.
    std::optional<FirmwareImage> finish(QString* refusal = nullptr);

private:
    void endLine();
    void refuse(const QString& why);

    FirmwareImage image_;
    int line_ = 0;
    int column_ = 0;
    bool afterCarriageReturn_ = false;
    bool stopped_ = false;
    QString refusal_;
};

// The image of a whole file's bytes, or nullopt and why.
std::optional<FirmwareImage> Read(const QByteArray& bytes, QString* refusal = nullptr);
// The same from a file; a file that cannot be opened is refused too.
std::optional<FirmwareImage> ReadFile(const QString& path, QString* refusal = nullptr);

} // namespace FirmwareUpdateFile
