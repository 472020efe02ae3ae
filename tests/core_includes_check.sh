#!/usr/bin/env bash
# The includes of the layers. The design core is every folder of src/ but
# the dialogue above it and the loaded modules (src/modules/); it must build
# without any terminal or graphics library, and each of its layers reaches
# only the layers it stands on. Fails when
#   - a core file includes a header of the dialogue (console, display,
#     screens, main, batch), of a module (modules/), or of curses, SDL,
#     cairo, Pango, fontconfig, libsixel, libchafa or ngspice;
#   - a core file includes a header of a layer its own does not stand on
#     (the table below, the link order of CMakeLists.txt);
#   - a module's file includes another module's folder (what two modules
#     share lives in modules/common/).
# A folder of src/ that is in none of these lists fails too, so that a new
# one is placed here before it is built on.
set -u
src=${1:?source directory}/src

# Above the core: the dialogue with the engineer and the batch commands.
dialogue=(console display screens main batch)
# Each layer of the core and the layers below it that it may include.
declare -A stands_on=(
  [base]=""
  [params]="base"
  [catalogue]="base params"
  [converters]="base params catalogue"
  [schematic]="base params catalogue converters"
  [files]="base params catalogue converters"
  [review]="base params catalogue converters"
  [efficiency]="base params catalogue converters"
  [spice]="base params catalogue converters files"
  [pictures]="base params catalogue converters schematic"
  [report]="base params catalogue converters files schematic review efficiency"
  [spice/sim]="base params catalogue converters files schematic spice report review efficiency"
)
libraries='^(n?cursesw?[./]|curses|term\.h|SDL|cairo|pango|fontconfig|sixel|chafa|ngspice)'
# The one library header a core file may include: the simulation loads
# libngspice at run time (dlopen) and links nothing of it, but takes the
# declarations of its shared interface from the system's sharedspice.h.
allowed=("spice/sim/simulator.cpp ngspice/sharedspice.h")

# The layer a path below src/ belongs to: its first two folders when they
# are a layer of their own (spice/sim), else its first; empty for a header
# from outside src/.
layer_of() {
  local path=$1 first=${1%%/*} rest two
  [[ $path == */* ]] || { echo ""; return; }
  rest=${path#*/}
  two=$first/${rest%%/*}
  if [[ $rest == */* && -n ${stands_on[$two]+set} ]]; then
    echo "$two"
  elif [[ -d $src/$first ]]; then
    echo "$first"
  else
    echo ""
  fi
}

in_list() {
  local item=$1 each
  shift
  for each in "$@"; do [[ $each == "$item" ]] && return 0; done
  return 1
}

found=0
fail() {
  echo "$1"
  found=1
}

for dir in "$src"/*/; do
  name=$(basename "$dir")
  if [[ $name != modules ]] && ! in_list "$name" "${dialogue[@]}" &&
    [[ -z ${stands_on[$name]+set} ]]; then
    fail "src/$name/ is not placed in the layers of tests/core_includes_check.sh"
  fi
done

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  rel=${file#"$src"/}
  [[ $text =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] && target=${BASH_REMATCH[1]}
  where="src/$rel:$line: $target"
  home=$(layer_of "$rel")
  top=${target%%/*}
  if [[ -z $home ]]; then
    fail "file outside the layers' folders: src/$rel"
    continue
  fi
  if [[ $home == modules ]]; then
    module=${rel#modules/}
    module=${module%%/*}
    if [[ $top == modules && $target == */* ]]; then
      other=${target#modules/}
      other=${other%%/*}
      if [[ $other != common && $other != "$module" ]]; then
        fail "module file includes another module's header: $where"
      fi
    fi
    continue
  fi
  in_list "$home" "${dialogue[@]}" && continue
  if [[ $target =~ $libraries ]]; then
    in_list "$rel $target" "${allowed[@]}" ||
      fail "core file includes a terminal, graphics or simulator library header: $where"
  elif [[ $top == modules ]]; then
    fail "core file includes a module's header: $where"
  elif in_list "$top" "${dialogue[@]}"; then
    fail "core file includes a header of the dialogue above the core: $where"
  else
    used=$(layer_of "$target")
    read -ra below <<<"${stands_on[$home]-}"
    if [[ -n $used && $used != "$home" ]] && ! in_list "$used" "${below[@]}"; then
      fail "$home includes a header of $used, a layer it does not stand on: $where"
    fi
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$src" \
  --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' || true)

if [ "$found" -ne 0 ]; then
  echo "FAILED: the design core must not reach the terminal, a graphics library, a module or a layer above its own"
  exit 1
fi
echo "the design core includes no console, curses, SDL, cairo, Pango, sixel, chafa or module header, and each layer only the layers below it"
