#include "listing/icu_library.h"

#include <dlfcn.h>

#include <string>

#include <unicode/uvernum.h>

#include "platform/error.h"

namespace listing::icu {

namespace {

// ICU's headers rename each function after its version (ucol_open is
// ucol_open_72): the names are taken as the headers spell them.
#define TIDYBOOK_QUOTED(name) #name
#define TIDYBOOK_ICU_NAME(name) TIDYBOOK_QUOTED(name)

[[noreturn]] void Unavailable(const std::string& why) {
    throw platform::Error("並べ替えの規則を読み込めません: " + why);
}

template <class Function>
void Find(void* library, const char* name, Function& to) {
    void* found = dlsym(library, name);
    if (!found) Unavailable(name);
    to = reinterpret_cast<Function>(found);
}

Collation Load() {
    // The collator's library brings ICU's common one and the data with it;
    // it stays loaded until the process ends.
    void* library = dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Unavailable(why ? why : "libicui18n.so." U_ICU_VERSION_SHORT);
    }
    Collation c{};
    Find(library, TIDYBOOK_ICU_NAME(ucol_open), c.open);
    Find(library, TIDYBOOK_ICU_NAME(ucol_setStrength), c.setStrength);
    Find(library, TIDYBOOK_ICU_NAME(ucol_strcollUTF8), c.strcollUTF8);
    Find(library, TIDYBOOK_ICU_NAME(ucol_close), c.close);
    Find(library, TIDYBOOK_ICU_NAME(u_errorName), c.errorName);
    return c;
}

}  // namespace

const Collation& Functions() {
    // A failed load raises here each time it is asked for, and is tried again.
    static const Collation loaded = Load();
    return loaded;
}

}  // namespace listing::icu
