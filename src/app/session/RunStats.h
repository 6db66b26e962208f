#pragma once
// Figures about a run for the people who tune it, off unless asked for by environment variable:
//   LR_TIMING=1        start-up times on standard error: when the first frame has run and when the
//                      first frame of the game scene (the first that draws it and takes its input,
//                      so not the one that ends by loading it) has been shown, in
//                      milliseconds after the process started. The start is estimated as the entry to
//                      main less the CPU time spent before it (the loader's work); a launcher that
//                      knows better passes its own start as LR_TIMING=<nanoseconds since the epoch>.
//                      Until then the steps on the way print lines of their own (platform/StartupTiming.h).
//   LR_LEVEL_STATS=F   one line appended to file F after every level load (once the previous level
//                      is gone): the load's number, the level's template, the frame, the scene's
//                      live objects and the process's resident memory in KB, then those objects by
//                      keeper (SceneCensus): the level's tree and its end rows, the pools' copies and
//                      how many are switched on, and the rest; last the allocator's own figures in
//                      bytes (live, heap, free, unmapped: ASan's allocator in a sanitizer build,
//                      malloc's otherwise). scripts/soak reads it.
#include "platform/App.h"

#include <cstdint>

/// Call first thing in main: notes when the process started.
void NoteProcessStart();

/// Reports start-up times once each (when LR_TIMING is set); call after every frame shown.
void NoteFrameShown(engine::App& app);

/// Starts writing level lines when LR_LEVEL_STATS names a file; a file that cannot be opened is
/// reported and the run goes on without it.
void StartLevelStats(engine::App& app);

/// The process's resident memory, KB (0 where it cannot be read).
uint64_t ResidentKilobytes();

/// CPU time the whole process has used, all its threads, in milliseconds.
double ProcessCpuMs();
