# The web build's header-only libraries, taken from the host's Debian packages. The host's
# /usr/include cannot be put on the include path of an emscripten build (its C library headers
# would shadow emscripten's), so each library's own folder is linked into a folder of the build
# tree, and the targets the native build gets from find_package are made here.
set(QUENDRAL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${QUENDRAL_HOST_HEADERS})

function(quendral_host_header_folder folder probe)
  find_path(QUENDRAL_HOST_${folder}_ROOT ${folder}/${probe} PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT QUENDRAL_HOST_${folder}_ROOT)
    message(FATAL_ERROR "the web build needs the host's ${folder}/${probe} (scripts/install-deps)")
  endif()
  file(CREATE_LINK ${QUENDRAL_HOST_${folder}_ROOT}/${folder} ${QUENDRAL_HOST_HEADERS}/${folder}
       SYMBOLIC)
endfunction()

quendral_host_header_folder(fmt format-inl.h)
quendral_host_header_folder(nlohmann json.hpp)

add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only SYSTEM INTERFACE ${QUENDRAL_HOST_HEADERS})
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${QUENDRAL_HOST_HEADERS})
