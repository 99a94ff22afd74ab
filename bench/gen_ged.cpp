// Writes a generated death-index file: bench_gen_ged FILE PERSONS [SEED]
#include <cstdio>
#include <cstdlib>

#include "gen_ged.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s FILE PERSONS [SEED]\n", argv[0]);
        return 2;
    }
    long persons = atol(argv[2]);
    uint64_t seed = argc > 3 ? strtoull(argv[3], nullptr, 10) : 1;
    long long size = gen::write_death_index(argv[1], persons, seed);
    printf("%s: %ld persons, %lld bytes\n", argv[1], persons, size);
    return 0;
}
