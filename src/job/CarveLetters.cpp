/*
 * Passes the letters straight to VCarve when the build includes it; otherwise every call fails
 * with a message.
 */
#include "job/CarveLetters.h"

Result<VCarveResult> CarveLetters(const std::vector<CarveShape>& letters,
                                  const VCarveOptions& options) {
#if TRACELYNE_HAVE_VCARVE
    return VCarve(letters, options);
#else
    (void)letters;
    (void)options;
    return Failure{"V-carving is not part of this build"};
#endif
}
