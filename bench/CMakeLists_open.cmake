# SPDX-License-Identifier: GPL-3.0-or-later
# --check of a 1 GiB module and a launch of the window with it against
# reading it into fresh memory; included from bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_open ${CMAKE_CURRENT_LIST_DIR}/open_bench.cpp)
target_link_libraries(bench_open PRIVATE tarvel_app tarvel_modulebuilder benchmark::benchmark)
target_compile_definitions(bench_open PRIVATE TARVEL_PROGRAM="$<TARGET_FILE:tarvel>")
add_dependencies(bench_open tarvel)
