/*
 * Inflates a raw deflate stream through a fixed buffer, gathering the output until zlib returns
 * anything but Z_OK.
 */
#include "support.h"

#include <zlib.h>

namespace engine::deflate::testing {

std::string InflateRaw(const std::string& data) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return "!";
    std::string out;
    char buf[65536];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int ret;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        // Input cut short ends the loop too: once no progress is possible inflate returns
        // Z_BUF_ERROR, giving "!".
        ret = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    } while (ret == Z_OK);
    const bool whole = ret == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    return whole ? out : "!";
}

}  // namespace engine::deflate::testing
