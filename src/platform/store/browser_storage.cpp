/*
 * Calls the page's kerbPersist hook if it is defined; outside Emscripten does nothing.
 */
#include "platform/store/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace kerb {

void BrowserStorage::persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module.kerbPersist) Module.kerbPersist(););
#endif
}

}  // namespace kerb
