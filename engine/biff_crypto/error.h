#pragma once
// What the encryption of an .xls tells a caller that cannot go on: a FILEPASS
// record or `encryption` stream that is damaged, or a kind that cannot be
// opened or written back safely.
#include "engine/crypto/error.h"

namespace engine::biff_crypto {

using crypto::Damaged;
using crypto::Unsupported;

}  // namespace engine::biff_crypto
