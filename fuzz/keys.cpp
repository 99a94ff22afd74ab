// Any bytes through the key parser, as the keyboard buffer hands them over:
// a step takes at least one byte and no more than there are once the input
// is complete, and a step that did not need to wait for more bytes gives
// the same key whether or not more could follow.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/keyparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest = fuzz::bytes(data, size);
    while (!rest.empty()) {
        KeyParse open = parse_key(rest, false);
        KeyParse done = parse_key(rest, true);
        if (done.used == 0 || done.used > rest.size()) std::abort();
        if (open.used != 0 && (open.used != done.used || open.key != done.key)) std::abort();
        rest.remove_prefix(done.used);
    }
    return 0;
}
