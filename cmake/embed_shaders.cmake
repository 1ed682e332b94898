# Writes OUT: every file of the folder DIR as an entry {name, text} of kerb::kShaderFiles, so the
# program carries its shaders and reads them from one place on every platform.
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
set(body "")
foreach(name IN LISTS files)
  file(READ ${DIR}/${name} text)
  string(APPEND body "    {\"${name}\", R\"kerb_glsl(${text})kerb_glsl\"},\n")
endforeach()
list(LENGTH files count)
file(WRITE ${OUT}.tmp "// Written by cmake/embed_shaders.cmake from src/platform/render/shaders/.\n#include <cstddef>\n#include <string_view>\n\nnamespace kerb {\nstruct ShaderFile {\n    std::string_view name;\n    std::string_view text;\n};\nextern const ShaderFile kShaderFiles[] = {\n${body}};\nextern const std::size_t kShaderFileCount = ${count};\n}  // namespace kerb\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
