// The inline functions of the core's headers that use only the C library, compiled with the
// sanitizers of the configuration and kept out of line (-fkeep-inline-functions): linked in front
// of the test bodies, which are compiled without UndefinedBehaviorSanitizer, these copies are
// the ones a test runs when it calls such a function itself.
#include "label_counter.h"
#include "text_out.h"
