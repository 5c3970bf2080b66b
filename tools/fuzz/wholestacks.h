// Included by the targets whose readers open compound files: libgsf allocates through glib, and
// both are built without frame pointers, so the fast unwinder stops at glib's allocator and the
// suppression of libgsf's own losses (tools/sanitizers/lsan.supp) would never match. Allocations
// are recorded with whole stacks instead (slower, so only where needed).
#pragma once

extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }
