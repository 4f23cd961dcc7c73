/*
 * Recognises owner files by name alone, matching what follows "~$" against the workbook pattern.
 */
#include "listing/owner_file.h"

#include "listing/wildcard.h"

namespace listing {

bool IsOwnerFileName(std::string_view name) {
    return name.starts_with("~$") && name.size() > 2 && MatchesWildcard(name.substr(2), "*.xls*");
}

}  // namespace listing
