# The test run's build, sourced by the scripts that make or reuse it (test.sh, render-windows.sh):
# one configuration, so that neither configures the other's folder again.
#
# It is compiled with clang: on this code it takes about a quarter of GCC's compile time, with
# precompiled headers a seventh of the size, under the same sanitizers. The benchmarks are built
# and run apart (bench/); the test run neither builds nor runs them.
test_build="$here/build-asan"
test_build_packages=(clang libclang-rt-dev)
test_build_options=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BUILD_BENCH=OFF)
