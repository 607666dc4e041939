# The release bundle, run as a script by the `dist` target (cmake/library.cmake):
#   cmake -DDLL=... -DSOURCE_DIR=... -DVERSION=... -DWORK_DIR=... -DOUT_DIR=...
#         -DCMARK=... -P cmake/dist.cmake
#         [-DARCH=win32|win64]
# writes OUT_DIR/quorne-VERSION-ARCH.zip holding one folder of that name:
# quorne.dll, the user guide as Markdown with its picture and as one HTML
# page with the picture inside it (data: URIs), the administrator's
# README.txt (with this version's release notes) and the users' short
# README.ja.txt, and SHA256SUMS of the rest, in the form `sha256sum -c` reads.

foreach(var DLL SOURCE_DIR VERSION WORK_DIR OUT_DIR CMARK)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "dist.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED ARCH OR ARCH STREQUAL "")
  set(ARCH win32)
endif()
if(ARCH STREQUAL "win32")
  set(BITS 32)
elseif(ARCH STREQUAL "win64")
  set(BITS 64)
else()
  message(FATAL_ERROR "dist.cmake: ARCH is win32 or win64, not ${ARCH}")
endif()

set(name quorne-${VERSION}-${ARCH})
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
# Every heading gets the id GitHub gives it, which the guide's links use:
# its text in lower case, ASCII punctuation but - and _ dropped, spaces as
# hyphens ("## 5.1 ビューの選択" is #51-ビューの選択). Tables and pictures go in
# a box that scrolls sideways on a narrow window, so that neither runs off
# it nor shrinks past reading. Headings and table heads, and on a wide
# window every cell, break only between phrases (word-break: auto-phrase,
# by the page's lang="ja"), so that no word is cut at a line's end; in the
# narrow cells of a narrow window that would leave ragged lines.
string(REGEX MATCHALL "<h[1-6]>[^<]*</h[1-6]>" headings "${body}")
set(ids "")
foreach(h ${headings})
  string(REGEX REPLACE "^<h([1-6])>([^<]*)</h[1-6]>$" "\\1" level "${h}")
  string(REGEX REPLACE "^<h[1-6]>([^<]*)</h[1-6]>$" "\\1" text "${h}")
  string(TOLOWER "${text}" id)
  string(REGEX REPLACE "[]!\"#$%&'()*+,./:;<=>?@[\\^`{|}~]" "" id "${id}")
  string(REPLACE " " "-" id "${id}")
  list(FIND ids "${id}" seen)
  if(seen GREATER_EQUAL 0)
    message(FATAL_ERROR "dist.cmake: two headings of the guide give the id ${id}")
  endif()
  list(APPEND ids "${id}")
  string(REPLACE "${h}" "<h${level} id=\"${id}\">${text}</h${level}>" body "${body}")
endforeach()
string(REPLACE "<table>" "<div class=\"table\"><table>" body "${body}")
string(REPLACE "</table>" "</table></div>" body "${body}")
string(REPLACE "<p><img " "<p class=\"figure\"><img " body "${body}")
string(REGEX MATCH "<h1[^>]*>([^<]*)</h1>" heading "${body}")
set(title "${CMAKE_MATCH_1}")
file(WRITE ${stage}/guide.ja.html
"<!DOCTYPE html>
<html lang=\"ja\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}（${VERSION}）</title>
<style>
body { font-family: \"Meiryo\", \"メイリオ\", \"Yu Gothic Medium\", \"游ゴシック Medium\", \"YuGothic\",
       \"Hiragino Sans\", \"Noto Sans CJK JP\", \"IPAPGothic\", sans-serif;
       line-height: 1.75; max-width: 60em; margin: 2em auto; padding: 0 1em; color: #222;
       overflow-wrap: anywhere; }
h1, h2, h3 { line-height: 1.35; text-wrap: balance; word-break: auto-phrase; }
p, li { text-wrap: pretty; }
h2 { border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 2em; }
a { color: #0b5cad; }
.table { overflow-x: auto; margin: 1em 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; vertical-align: top; overflow-wrap: normal;
         min-width: 4em; }
td:not(:first-child) { min-width: 7em; }
@media (min-width: 50em) { td { word-break: auto-phrase; } }
th { background: #f0f0f0; word-break: auto-phrase; }
td:first-child { white-space: nowrap; }
.figure { overflow-x: auto; }
.figure img { min-width: 40em; }
code, pre { font-family: Consolas, \"MS Gothic\", \"IPAGothic\", monospace; background: #f6f6f6; }
pre { padding: 0.8em; overflow-x: auto; }
img { width: 100%; height: auto; border: 1px solid #ddd; box-sizing: border-box; }
.version { color: #666; font-size: 0.9em; margin-top: 3em; }
@media print { a { color: inherit; text-decoration: none; } .table { overflow: visible; } }
</style>
</head>
<body>
${body}<p class=\"version\">quorne.dll ${VERSION}（${BITS} ビット版）</p>
</body>
</html>
")

# The notes beside the guide: the administrator's README.txt, with this
# version's section of the release notes, and the users' README.ja.txt.
# Both as Notepad reads them best: UTF-8 with a byte-order mark, CRLF.
file(READ ${SOURCE_DIR}/docs/release-notes.md notes)
string(FIND "${notes}" "\n## ${VERSION}\n" at)
if(at LESS 0)
  message(FATAL_ERROR "dist.cmake: docs/release-notes.md has no section ## ${VERSION}")
endif()
string(SUBSTRING "${notes}" ${at} -1 notes)
string(LENGTH "\n## ${VERSION}\n" skip)
string(SUBSTRING "${notes}" ${skip} -1 notes)
string(FIND "${notes}" "\n## " end)
if(end GREATER_EQUAL 0)
  string(SUBSTRING "${notes}" 0 ${end} notes)
endif()
string(STRIP "${notes}" CHANGES)
string(LENGTH "What changed in ${VERSION}" rule)
string(REPEAT "-" ${rule} CHANGES_RULE)
set(PICTURE_LINES "")
set(PICTURE_LINES_JA "")
foreach(picture ${pictures})
  string(LENGTH "${picture}" used)
  math(EXPR pad "18 - ${used}")
  if(pad LESS 1)
    set(pad 1)
  endif()
  string(REPEAT " " ${pad} gap)
  string(APPEND PICTURE_LINES "  ${picture}${gap}the guide's picture\n")
  string(APPEND PICTURE_LINES_JA "  ${picture}${gap}利用の手引きの図\n")
endforeach()
string(LENGTH "Quorne ${VERSION} for ${BITS}-bit hosts (${ARCH})" rule)
string(REPEAT "=" ${rule} TITLE_RULE)
string(ASCII 239 187 191 bom)
set(notes_files README.txt README.ja.txt)
foreach(f ${notes_files})
  configure_file(${SOURCE_DIR}/docs/bundle/${f}.in ${WORK_DIR}/${f}.lf @ONLY)
  file(READ ${WORK_DIR}/${f}.lf text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${stage}/${f} "${bom}${text}")
endforeach()

# SHA256SUMS, then the zip (Info-ZIP's zip, -X: no owner or extra times).
# Every entry gets the commit's time when the sources are a git checkout,
# and plain read-write modes, so that the same commit gives the same zip.
set(files quorne.dll guide.ja.html guide.ja.md ${pictures} ${notes_files})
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
