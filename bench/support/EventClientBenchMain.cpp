// The main of the benchmarks whose code can make an event client: their standard output carries
// the results (--benchmark_format=json must stay parseable), so the client's console lines go to
// standard error instead.
#include <benchmark/benchmark.h>

#include <iostream>

#include "game/event_client/Client.h"

int main(int argc, char** argv) {
    Networking::Client::SetConsole(&std::cerr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
