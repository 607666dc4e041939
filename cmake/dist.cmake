# The release bundle, run as a script by the `dist` target (cmake/library.cmake):
#   cmake -DDLL=... -DSOURCE_DIR=... -DVERSION=... -DWORK_DIR=... -DOUT_DIR=...
#         -DCMARK=... -P cmake/dist.cmake
# writes OUT_DIR/quorne-VERSION-win32.zip holding one folder of that name:
# quorne.dll, the user guide as Markdown with its picture and as one HTML
# page with the picture inside it (data: URIs), and SHA256SUMS of the rest,
# in the form `sha256sum -c` reads.

foreach(var DLL SOURCE_DIR VERSION WORK_DIR OUT_DIR CMARK)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "dist.cmake: ${var} is not set")
  endif()
endforeach()

set(name quorne-${VERSION}-win32)
set(stage ${WORK_DIR}/${name})
set(guide ${SOURCE_DIR}/docs/guide.ja.md)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage} ${OUT_DIR})

# The guide's pictures: every image the Markdown names, relative to docs/.
file(READ ${guide} markdown)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" links "${markdown}")
set(pictures "")
foreach(link ${links})
  string(REGEX REPLACE "^.*\\(([^)]+)\\)$" "\\1" picture "${link}")
  if(picture MATCHES "^[a-z]+:" OR IS_ABSOLUTE "${picture}" OR picture MATCHES "\\.\\.")
    message(FATAL_ERROR "dist.cmake: the guide's picture ${picture} is not a file beside it")
  endif()
  if(NOT EXISTS ${SOURCE_DIR}/docs/${picture})
    message(FATAL_ERROR "dist.cmake: the guide names docs/${picture}, which does not exist")
  endif()
  list(APPEND pictures ${picture})
endforeach()
list(REMOVE_DUPLICATES pictures)

file(COPY_FILE ${DLL} ${stage}/quorne.dll)
file(COPY_FILE ${guide} ${stage}/guide.ja.md)
foreach(picture ${pictures})
  file(COPY_FILE ${SOURCE_DIR}/docs/${picture} ${stage}/${picture})
endforeach()

# The HTML page: cmark-gfm (GitHub's tables) makes the body; each picture
# then goes into its <img> as a data: URI, so the page stands alone.
execute_process(
  COMMAND ${CMARK} --extension table --to html ${guide}
  OUTPUT_VARIABLE body RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dist.cmake: ${CMARK} could not convert ${guide}")
endif()
foreach(picture ${pictures})
  if(picture MATCHES "\\.png$")
    set(mime image/png)
  elseif(picture MATCHES "\\.jpe?g$")
    set(mime image/jpeg)
  else()
    message(FATAL_ERROR "dist.cmake: no media type known for ${picture}")
  endif()
  execute_process(
    COMMAND base64 -w 0 ${SOURCE_DIR}/docs/${picture}
    OUTPUT_VARIABLE data RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dist.cmake: base64 could not read docs/${picture}")
  endif()
  string(REPLACE "<img src=\"${picture}\"" "<img src=\"data:${mime};base64,${data}\"" body "${body}")
endforeach()
if(body MATCHES "<img src=\"[^d]" OR body MATCHES "<img src=\"d[^a]")
  message(FATAL_ERROR "dist.cmake: a picture of the guide was left outside the page")
endif()
string(REGEX MATCH "<h1>([^<]*)</h1>" heading "${body}")
set(title "${CMAKE_MATCH_1}")
file(WRITE ${stage}/guide.ja.html
"<!DOCTYPE html>
<html lang=\"ja\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}（${VERSION}）</title>
<style>
body { font-family: \"Yu Gothic UI\", \"Meiryo UI\", \"Meiryo\", sans-serif; line-height: 1.7;
       max-width: 60em; margin: 2em auto; padding: 0 1em; color: #222; }
h1, h2, h3 { line-height: 1.3; }
h2 { border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 2em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; vertical-align: top; }
th { background: #f0f0f0; white-space: nowrap; }
td:nth-child(1), td:nth-child(2), td:nth-child(4), td:nth-child(5) { white-space: nowrap; }
code, pre { font-family: Consolas, \"MS Gothic\", monospace; background: #f6f6f6; }
pre { padding: 0.8em; overflow-x: auto; }
img { max-width: 100%; height: auto; }
.version { color: #777; font-size: 0.9em; margin-top: 3em; }
</style>
</head>
<body>
${body}<p class=\"version\">quorne.dll ${VERSION}</p>
</body>
</html>
")

# SHA256SUMS, then the zip (Info-ZIP's zip, -X: no owner or extra times).
# Every entry gets the commit's time when the sources are a git checkout,
# and plain read-write modes, so that the same commit gives the same zip.
set(files quorne.dll guide.ja.html guide.ja.md ${pictures})
set(sums "")
foreach(f ${files})
  file(SHA256 ${stage}/${f} sum)
  string(APPEND sums "${sum}  ${f}\n")
endforeach()
file(WRITE ${stage}/SHA256SUMS "${sums}")
list(APPEND files SHA256SUMS)

set(entries "")
foreach(f ${files})
  list(APPEND entries ${name}/${f})
  file(CHMOD ${stage}/${f} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
find_program(GIT git)
if(GIT)
  execute_process(
    COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND touch -d @${epoch} ${entries} WORKING_DIRECTORY ${WORK_DIR})
  endif()
endif()
find_program(ZIP zip)
if(NOT ZIP)
  message(FATAL_ERROR "dist.cmake: zip is missing (scripts/setup-debian installs it)")
endif()
set(zip ${OUT_DIR}/${name}.zip)
file(REMOVE ${zip})
# DOS times in a zip are local times: UTC here, so any machine writes the same.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -D ${zip} ${entries}
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dist.cmake: could not write ${zip}")
endif()
message(STATUS "Wrote ${zip}")
