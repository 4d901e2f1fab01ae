# The standard and the warnings of every target, as the INTERFACE target
# lanhe_options: ISO C++20 without compiler extensions, -Wall -Wextra
# -Wpedantic. The program's build (and the bench's, which builds the program)
# and the fuzz project include this file and give it to each of their
# targets with link_libraries(lanhe_options); the program's build adds its
# literal encoding to it.
set(CMAKE_CXX_EXTENSIONS OFF)
add_library(lanhe_options INTERFACE)
target_compile_features(lanhe_options INTERFACE cxx_std_20)
target_compile_options(lanhe_options INTERFACE -Wall -Wextra -Wpedantic)
