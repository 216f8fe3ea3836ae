# Writes OUTPUT, a C++ source that defines FUNCTION (declared in HEADER, in namespace
# NAMESPACE) returning the files NAMES (comma-separated) of SOURCE_DIR as SitePageFile
# entries: run as `cmake -DOUTPUT=... -DHEADER=... -DNAMESPACE=... -DFUNCTION=...
# -DSOURCE_DIR=... -DNAMES=a,b -P EmbedFiles.cmake` at build time, so the files stay the one
# copy of themselves.
string(REPLACE "," ";" names "${NAMES}")
set(body "// Made by cmake/EmbedFiles.cmake from ${SOURCE_DIR}: do not edit.\n")
string(APPEND body "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n\n")
set(entries "")
set(number 0)
foreach(name IN LISTS names)
  file(READ "${SOURCE_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "constexpr char File${number}[] = \"${escaped}\";\n")
  string(APPEND entries "    {\"${name}\", {File${number}, ${size}}},\n")
  math(EXPR number "${number} + 1")
endforeach()
string(APPEND body "\n}  // namespace\n\nstd::span<const SitePageFile> ${FUNCTION}() {\n")
string(APPEND body "  static constexpr SitePageFile Files[] = {\n${entries}  };\n  return Files;\n}\n")
string(APPEND body "\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${body}")
