#include "engine/zip/directory.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/deflate/deflate.h"
#include "engine/little_endian.h"
#include "engine/zip/central_record.h"
#include "engine/zip/extra_field.h"
#include "engine/zip/format.h"

namespace engine::zip::detail {

using namespace deflate;

namespace {

[[noreturn]] void Broken(const std::string& detail) { throw Error("ZIP 形式が壊れています (" + detail + ")"); }

// The numbers in force once a ZIP64 record has had its say; ArchiveEnd separately keeps which of
// the short fields were at their maximum.
struct EndInfo {
    std::uint64_t endOffset = 0;     // where the records after the central directory start
    std::uint64_t count = 0, centralSize = 0, centralOffset = 0;
};

// Whether the end record at `at` in the tail could be the archive's: whole,
// its comment inside the file, its central directory (or the ZIP64 locator)
// right before it.
bool LooksLikeEnd(const char* tail, std::size_t tailLength, std::uint64_t tailStart, std::size_t at) {
    if (tailLength - at < kEndSize || tailLength - at - kEndSize < Get16(tail + at + 20)) return false;
    const std::uint64_t position = tailStart + at;
    if (Get32(tail + at + 12) + std::uint64_t{Get32(tail + at + 16)} == position) return true;
    return at >= kZip64LocatorSize && Get32(tail + at - kZip64LocatorSize) == kZip64LocatorSig;
}

// The end record is found from the back, as every reader finds it: the
// comment before it may be up to 64 KiB long. Where the comment reaches the
// end of the file, as the format has it, the last such record is the end
// (a signature inside the comment is passed over). Bytes after the comment
// (padding to a block size, a signature a filing system appended) are read
// as the readers that search from the back read them (Python's zipfile,
// unzip, .NET's): the last signature is the end record, and what follows
// its comment is no part of the archive. They are kept (ArchiveEnd::trailing)
// and a rewrite writes them after its end record byte for byte, so that
// nothing of the file is lost. Where that last signature does not start an
// end record whose central directory ends right before it, those readers
// would misread the file: it is refused, with the reason.
EndInfo ReadEnd(InputFile& file, ArchiveEnd& out) {
    const std::uint64_t size = file.Size();
    if (size < kEndSize) Broken("ZIP の終端レコードより短いファイルです");
    const std::size_t tailLength = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSize + 0xFFFF));
    const std::uint64_t tailStart = size - tailLength;
    std::optional<ScratchBuffer> copy;
    const char* tail = file.Held(tailStart, tailLength);
    if (!tail) {
        copy.emplace(tailLength);
        file.ReadAt(tailStart, copy->data(), tailLength);
        tail = copy->data();
    }

    std::size_t at = std::string::npos;
    for (std::size_t i = tailLength - kEndSize + 1; i-- > 0;) {
        if (Get32(tail + i) == kEndSig && i + kEndSize + Get16(tail + i + 20) == tailLength) {
            at = i;
            break;
        }
    }
    bool trailing = false;
    if (at == std::string::npos) {
        for (std::size_t i = tailLength - 3; i-- > 0;) {
            if (Get32(tail + i) == kEndSig) {
                at = i;
                break;
            }
        }
        if (at == std::string::npos) Broken("ファイルの最後の 64 KiB に終端レコードがありません");
        trailing = true;
        if (!LooksLikeEnd(tail, tailLength, tailStart, at)) {
            for (std::size_t i = at; i-- > 0;)
                if (Get32(tail + i) == kEndSig && LooksLikeEnd(tail, tailLength, tailStart, i))
                    Broken("終端レコードの後ろのバイトに、別の終端レコードの署名があります");
            if (tailLength - at < kEndSize) Broken("終端レコードが途中で切れています");
            if (tailLength - at - kEndSize < Get16(tail + at + 20))
                Broken("終端レコードのコメントがファイルの終わりを越えています");
        }
    }
    const char* e = tail + at;
    const std::uint64_t endPos = tailStart + at;
    out.comment.assign(e + kEndSize, Get16(e + 20));
    out.trailing.assign(e + kEndSize + out.comment.size(), tailLength - at - kEndSize - out.comment.size());

    EndInfo info;
    info.endOffset = endPos;
    std::uint32_t disk = Get16(e + 4), centralDisk = Get16(e + 6);
    std::uint64_t diskCount = Get16(e + 8);
    info.count = Get16(e + 10);
    info.centralSize = Get32(e + 12);
    info.centralOffset = Get32(e + 16);
    out.countSaturated = info.count == 0xFFFF;
    out.sizeSaturated = info.centralSize == 0xFFFFFFFFu;
    out.offsetSaturated = info.centralOffset == 0xFFFFFFFFu;

    if (endPos >= kZip64LocatorSize) {
        char loc[kZip64LocatorSize];
        file.ReadAt(endPos - kZip64LocatorSize, loc, sizeof loc);
        if (Get32(loc) == kZip64LocatorSig) {
            const std::uint64_t recordPos = Get64(loc + 8);
            if (Get32(loc + 4) != 0) Broken("分割された ZIP");
            if (recordPos > endPos - kZip64LocatorSize || endPos - kZip64LocatorSize - recordPos < kZip64EndSize)
                Broken("ZIP64 終端レコードの位置が正しくありません");
            char r[kZip64EndSize];
            file.ReadAt(recordPos, r, sizeof r);
            if (Get32(r) != kZip64EndSig || Get64(r + 4) < kZip64EndSize - 12)
                Broken("ZIP64 終端レコードがありません");
            out.zip64 = true;
            out.zip64MadeBy = Get16(r + 12);
            out.zip64Needed = Get16(r + 14);
            out.zip64DiskCount = Get32(loc + 16);
            disk = Get32(r + 16);
            centralDisk = Get32(r + 20);
            diskCount = Get64(r + 24);
            info.count = Get64(r + 32);
            info.centralSize = Get64(r + 40);
            info.centralOffset = Get64(r + 48);
            info.endOffset = recordPos;
        }
    }
    if (disk != 0 || centralDisk != 0 || diskCount != info.count)
        throw Error("複数に分割された ZIP ファイルには対応していません");
    if (info.centralOffset > info.endOffset || info.centralSize > info.endOffset - info.centralOffset)
        Broken("中央ディレクトリが終端レコードの位置を越えています");
    if (trailing && info.centralOffset + info.centralSize != info.endOffset)
        Broken("中央ディレクトリが終端レコードの直前で終わっていません");
    if (info.count > info.centralSize / kCentralHeaderSize)
        Broken("中央ディレクトリのエントリの数が中央ディレクトリの大きさに収まりません");
    return info;
}

// Which of the data descriptor forms follows the data: the one repeating the
// directory's CRC and sizes, preferably ending where the next entry starts.
std::uint32_t DescriptorLength(InputFile& file, const Entry& e, bool zip64Local, std::uint64_t nextStart) {
    const std::uint64_t dataEnd = e.dataOffset + e.compressedSize;
    const std::size_t avail = static_cast<std::size_t>(std::min<std::uint64_t>(24, nextStart - dataEnd));
    char b[24] = {};
    file.ReadAt(dataEnd, b, avail);
    struct Form {
        std::uint32_t length;
        bool signature, wide;
    };
    static constexpr std::array<Form, 4> forms{{{24, true, true}, {16, true, false}, {20, false, true}, {12, false, false}}};
    std::uint32_t best = 0;
    int bestScore = -1;
    for (const Form& f : forms) {
        if (f.length > avail) continue;
        const char* p = b;
        if (f.signature) {
            if (Get32(p) != kDescriptorSig) continue;
            p += 4;
        }
        const std::uint64_t c = f.wide ? Get64(p + 4) : Get32(p + 4);
        const std::uint64_t u = f.wide ? Get64(p + 12) : Get32(p + 8);
        if (Get32(p) != e.crc32 || c != e.compressedSize || u != e.uncompressedSize) continue;
        const int score = (dataEnd + f.length == nextStart ? 2 : 0) + (f.wide == zip64Local ? 1 : 0);
        if (score > bestScore) {
            bestScore = score;
            best = f.length;
        }
    }
    if (bestScore < 0 && dataEnd != nextStart) Broken(e.name + " のデータ記述子が中央ディレクトリと合いません");
    return best;
}

}  // namespace

Directory ReadDirectory(InputFile& file) {
    Directory dir;
    const EndInfo info = ReadEnd(file, dir.end);
    dir.end.centralOffset = info.centralOffset;
    dir.end.centralSize = info.centralSize;

    std::string central(static_cast<std::size_t>(info.centralSize), '\0');
    file.ReadAt(info.centralOffset, central.data(), central.size());

    std::vector<bool> zip64Local;
    dir.entries.reserve(static_cast<std::size_t>(info.count));
    std::size_t pos = 0;
    for (std::uint64_t i = 0; i < info.count; ++i) {
        if (central.size() - pos < kCentralHeaderSize || Get32(central.data() + pos) != kCentralSig)
            Broken("中央ディレクトリに " + std::to_string(info.count) + " 個のうち " + std::to_string(i + 1) +
                   " 番目のレコードがありません");
        const std::string_view rest(central.data() + pos, central.size() - pos);
        const CentralLayout layout = LayoutOf(rest);
        const std::string_view record = rest.substr(0, layout.Size());
        const CentralValues values = ValuesOf(record, layout);
        pos += layout.Size();

        Entry e;
        e.centralRecord.assign(record);
        e.name.assign(record.substr(kCentralHeaderSize, layout.nameLength));
        e.flags = Get16(record.data() + 8);
        e.method = Get16(record.data() + 10);
        e.crc32 = Get32(record.data() + 16);
        e.compressedSize = values.compressedSize;
        e.uncompressedSize = values.uncompressedSize;
        e.localHeaderOffset = values.localHeaderOffset;
        if (values.disk != 0) throw Error("複数に分割された ZIP ファイルには対応していません");

        // The local header must be where the record says, inside the file, with the same name.
        if (e.localHeaderOffset > info.centralOffset || info.centralOffset - e.localHeaderOffset < kLocalHeaderSize)
            Broken(e.name + " のローカルヘッダーの位置が中央ディレクトリを越えています");
        char local[kLocalHeaderSize];
        file.ReadAt(e.localHeaderOffset, local, sizeof local);
        if (Get32(local) != kLocalSig) Broken(e.name + " のローカルヘッダーがありません");
        const std::size_t nameLength = Get16(local + 26), extraLength = Get16(local + 28);
        const std::uint64_t headerEnd = e.localHeaderOffset + kLocalHeaderSize + nameLength + extraLength;
        if (headerEnd > info.centralOffset) Broken(e.name + " のローカルヘッダーが中央ディレクトリに重なっています");
        std::string localNameExtra(nameLength + extraLength, '\0');
        file.ReadAt(e.localHeaderOffset + kLocalHeaderSize, localNameExtra.data(), localNameExtra.size());
        if (std::string_view(localNameExtra).substr(0, nameLength) != e.name)
            Broken(e.name + " のローカルヘッダーの名前が中央ディレクトリと違います");
        zip64Local.push_back(
            FindExtra(std::string_view(localNameExtra).substr(nameLength), kZip64ExtraId).has_value());
        e.dataOffset = headerEnd;
        if (e.compressedSize > info.centralOffset - e.dataOffset)
            Broken(e.name + " の圧縮データが中央ディレクトリに重なっています");
        dir.entries.push_back(std::move(e));
    }

    // In file order: find each descriptor, then check that nothing overlaps.
    std::vector<std::size_t> order(dir.entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return dir.entries[a].localHeaderOffset < dir.entries[b].localHeaderOffset;
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
        Entry& e = dir.entries[order[k]];
        const std::uint64_t nextStart =
            k + 1 < order.size() ? dir.entries[order[k + 1]].localHeaderOffset : info.centralOffset;
        if (e.dataOffset + e.compressedSize > nextStart) Broken(e.name + " が次のエントリに重なっています");
        if (e.flags & kFlagDescriptor) e.descriptorLength = DescriptorLength(file, e, zip64Local[order[k]], nextStart);
        if (e.End() > nextStart) Broken(e.name + " が次のエントリに重なっています");
    }
    return dir;
}

}  // namespace engine::zip::detail
