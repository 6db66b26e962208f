# The browser build (emscripten): the libraries come from the sysroot that scripts/web-sysroot builds,
# linked by full path so that none of emscripten's download-on-demand ports switches on. Defines the
# same targets the desktop build finds through pkg-config and CMake packages.
set(LR_WEB_SYSROOT "" CACHE PATH "Sysroot of the browser build's libraries (scripts/web-sysroot prints it)")
if(NOT EXISTS "${LR_WEB_SYSROOT}/.complete")
  message(FATAL_ERROR "LR_WEB_SYSROOT='${LR_WEB_SYSROOT}' is not a finished sysroot; build the web version "
                      "with scripts/web-build, which makes one")
endif()

function(lr_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs "")
  foreach(lib ${ARGN})
    list(APPEND libs "${LR_WEB_SYSROOT}/lib/${lib}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  target_include_directories(${name} SYSTEM INTERFACE "${LR_WEB_SYSROOT}/include")
endfunction()

lr_web_library(PkgConfig::SDL2 libSDL2.a)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${LR_WEB_SYSROOT}/include/SDL2")
lr_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
target_include_directories(PkgConfig::SDL2_MIXER SYSTEM INTERFACE "${LR_WEB_SYSROOT}/include/SDL2")
lr_web_library(PkgConfig::BULLET libBulletDynamics.a libBulletCollision.a libLinearMath.a)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${LR_WEB_SYSROOT}/include/bullet")
lr_web_library(SQLite::SQLite3 libsqlite3.a)
# The header-only libraries are the desktop build's own Debian packages; only their folders are exposed,
# not the rest of /usr/include, whose C library headers would shadow emscripten's.
set(LR_WEB_HEADERS "${CMAKE_BINARY_DIR}/debian-headers")
foreach(dir nlohmann glm)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing; run scripts/install-deps")
  endif()
  file(MAKE_DIRECTORY "${LR_WEB_HEADERS}")
  file(CREATE_LINK "/usr/include/${dir}" "${LR_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
lr_web_library(nlohmann_json::nlohmann_json)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${LR_WEB_HEADERS}")
lr_web_library(glm::glm)
target_include_directories(glm::glm SYSTEM INTERFACE "${LR_WEB_HEADERS}")
# WebGL comes with emscripten's own libraries; the renderer only needs the GL declarations.
lr_web_library(OpenGL::GL)
lr_web_library(OpenGL::EGL)

# SDL's audio needs these two JavaScript helpers; a list file keeps their '$' away from the shell.
set(LR_WEB_JS_HELPERS "${CMAKE_BINARY_DIR}/web-js-helpers.json")
file(WRITE "${LR_WEB_JS_HELPERS}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# WebAssembly SIMD (Chrome 91, Firefox 89, Safari 16.4 and later; the page says so on older ones):
# the compiler turns per-vertex loops such as the scene gather's into four-wide ones, the biggest
# share of a slow phone's frame after the GL calls.
set(LR_WEB_FLAGS -fwasm-exceptions -msimd128)
add_compile_options(${LR_WEB_FLAGS})
add_link_options(${LR_WEB_FLAGS}
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_lr_state_json','_lr_page_hidden','_lr_export_save','_lr_import_save','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','addRunDependency','removeRunDependency','stringToUTF8','lengthBytesUTF8','UTF8ToString']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${LR_WEB_JS_HELPERS}"
  -sENVIRONMENT=web
  # The module is split in two (scripts/web-build, binaryen's wasm-split): what the first frame runs,
  # and the rest, fetched once the game shows. The link makes the whole module (legion-rush.wasm.orig)
  # and a copy that records which functions run (legion-rush.wasm), for the profile the split follows.
  -sSPLIT_MODULE=1 -Wno-experimental)
