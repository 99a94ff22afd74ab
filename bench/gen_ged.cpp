// Writes a generated file: bench_gen_ged FILE PERSONS [SEED] [FORM]
//   FORM  death-index (the default), standard (the same persons in another
//         program's GEDCOM 5.5.1 form, note records after all persons), or
//         standard-reversed (those note records in reverse order)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gen_ged.h"

int main(int argc, char** argv) {
    const std::string form = argc > 4 ? argv[4] : "death-index";
    if (argc < 3 || (form != "death-index" && form != "standard" && form != "standard-reversed")) {
        fprintf(stderr, "usage: %s FILE PERSONS [SEED] [death-index|standard|standard-reversed]\n",
                argv[0]);
        return 2;
    }
    long persons = atol(argv[2]);
    uint64_t seed = argc > 3 ? strtoull(argv[3], nullptr, 10) : 1;
    long long size = form == "death-index"
                         ? gen::write_death_index(argv[1], persons, seed)
                         : gen::write_standard(argv[1], persons, seed,
                                               form == "standard" ? gen::NoteOrder::AsNamed
                                                                  : gen::NoteOrder::Reversed);
    printf("%s: %ld persons, %lld bytes\n", argv[1], persons, size);
    return 0;
}
