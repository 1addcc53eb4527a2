# The sanitizers' settings for every sanitized run (test.sh, fuzz.sh), sourced by them; each
# process the run starts inherits them. Any report ends the process with an abort, so a test
# cannot pass over it. Source it to run one suite by hand:
#   . scripts/sanitizer-options.sh && ctest --test-dir build-asan -R web_program_window_tests
#
# intercept_tls_get_addr=0: with it on, the runtime guesses the bounds of each thread-local
# block the dynamic linker allocates for a library opened at run time (Qt's plugins). For a
# block that begins 16 bytes into a page it reads the allocator's own header as those bounds,
# and the leak check at exit then scans from an address such as 0x39a8 and crashes ("Tracer
# caught signal 11") after every test passed. Off, nothing goes unscanned: the leak check takes
# every block the dynamic linker allocates as a root (tests/leak_check/ holds the case).
sanitizer_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$sanitizer_root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
