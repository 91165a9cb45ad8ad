#!/usr/bin/env bash
# clang-format over every tracked C++ source: --check fails on any drift, otherwise rewrites.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  "$tool" --dry-run -Werror "${files[@]}"
  echo "clang-format: ${#files[@]} files clean"
else
  "$tool" -i "${files[@]}"
fi
