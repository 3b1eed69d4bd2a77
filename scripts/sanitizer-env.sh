# Sourced by the checked-build scripts: how the sanitizers report and stop.
#
# new_delete_type_mismatch=0: the web engine (Chromium inside libQt6WebEngineCore)
# frees some objects through a base type of another size; that report is about
# its code, not ours, and would end every test that shows a page.
# Leaks are checked; lsan.supp names the libraries whose own caches stay
# allocated at exit.
vellum_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="new_delete_type_mismatch=0:detect_leaks=1:halt_on_error=1:strict_init_order=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=${vellum_scripts}/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
