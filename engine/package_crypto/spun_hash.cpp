/*
 * Keeps one result at a time: a call whose hash, spin count, length, salt and password all equal
 * the last ones gets the stored value, and any other runs `spin` and replaces the entry.
 */
#include "engine/package_crypto/spun_hash.h"

#include <algorithm>

namespace engine::package_crypto {

crypto::SecretBytes SpunHashMemo::Get(const Inputs& inputs, const crypto::SecretBytes& password,
                                      const std::function<crypto::SecretBytes()>& spin) {
    if (last_ && last_->hash == inputs.hash && last_->spinCount == inputs.spinCount && last_->length == inputs.length &&
        std::equal(last_->salt.begin(), last_->salt.end(), inputs.salt.begin(), inputs.salt.end()) &&
        last_->password == password)
        return last_->value;
    // If `spin` throws, `last_` keeps the earlier entry, which still holds for its own inputs.
    crypto::SecretBytes value = spin();
    last_ = Entry{inputs.hash, crypto::SecretBytes(inputs.salt.begin(), inputs.salt.end()), password, value,
                  inputs.spinCount, inputs.length};
    return value;
}

}  // namespace engine::package_crypto
