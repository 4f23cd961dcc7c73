#pragma once
// The deflate codec (RFC 1951) as the engine uses it, knowing nothing of the
// container its streams come from: its whole interface. The headers it
// includes are that interface; the rest of this folder (tables.h, reader.h,
// huffman_code.h) is internal to it.
//
// - A raw stream's symbols, the compressor's own choices (symbols.h); carried
//   over a change in the content (symbol_edit.h); written again as blocks
//   with fresh Huffman codes (block_writer.h, bits.h).
// - Splicing: where after a change the original's own bits can go on, and
//   the stream written up to there (resume_search.h, symbol_resume.h); a head
//   compressed afresh and left open at a given bit (head_encoder.h).
// - The check of written data, through a junction with reused bits (check.h).
// - CRC-32 and the CRC of joined or split content (crc.h, crc_algebra.h).
// - Compressing afresh: streaming through zlib (deflater.h), whole in memory
//   with libdeflate (in_memory.h); the pooled buffers and streams all of it
//   works in (scratch.h).
#include "engine/deflate/bits.h"
#include "engine/deflate/block_writer.h"
#include "engine/deflate/check.h"
#include "engine/deflate/crc.h"
#include "engine/deflate/crc_algebra.h"
#include "engine/deflate/deflater.h"
#include "engine/deflate/error.h"
#include "engine/deflate/head_encoder.h"
#include "engine/deflate/in_memory.h"
#include "engine/deflate/resume_search.h"
#include "engine/deflate/scratch.h"
#include "engine/deflate/symbol_edit.h"
#include "engine/deflate/symbol_resume.h"
#include "engine/deflate/symbols.h"
