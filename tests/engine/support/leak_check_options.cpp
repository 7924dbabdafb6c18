// Leak checking for the engine tests. FFmpeg's libraries are built without frame pointers, so
// allocations made inside them are traced with the slow unwinder: only a full stack shows who
// leaked, and only a full stack can name the one library leak below.

extern "C" {

// Read before the options of the environment, which still win.
const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

// FFmpeg 5.1's HLS demuxer copies its I/O options into a dictionary for each playlist segment it
// opens and never frees the copy; the engine frees every dictionary it hands to FFmpeg and never
// copies one itself, so no leak of ours is hidden by this entry.
const char* __lsan_default_suppressions() { return "leak:av_dict_copy\n"; }
}
