# SPDX-License-Identifier: GPL-3.0-or-later
# Keystroke cost of the main window's hex page tools; included from
# bench/CMakeLists.txt.
find_package(benchmark REQUIRED)
add_executable(bench_window ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_link_libraries(bench_window PRIVATE tarvel_app benchmark::benchmark)
