#!/usr/bin/env bash
# Runs krvwiz in batch mode on the embedded repository DEMO in a directory of
# its own (default: a new temporary one), with the settings the foundation
# needs in a registry file there and the repository scripts in its home.
# A temporary directory is removed at the end; a DIR given is kept.
#   scripts/krvwiz-demo.sh [validate|create|drop|upgrade] [DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
op="${1:-validate}"
if [ -n "${2:-}" ]; then
  dir="$2"
  kept="kept"
else
  dir="$(mktemp -d "${TMPDIR:-/tmp}/krvwiz-demo.XXXXXX")"
  trap 'rm -rf "$dir"' EXIT
  kept="removed at the end; give a DIR to keep them"
fi
mkdir -p "$dir/home/rules" "$dir/home/fenrod/temp"
cp "$root"/repository/scripts/* "$dir/home/"
# The foundation's settings without a default, as the tests preset them,
# then the repository's own.
settings="$(sed -n 's/^ *{"\([A-Z0-9_]*\)", "\([^"]*\)"},.*/\1=\2/p' "$root/platform/testing/src/fixture.cpp")"
{
  echo 'TAMBER-REGISTRY 2'
  echo '[HKEY_LOCAL_MACHINE]'
  echo '[1 "SOFTWARE"]'
  echo '[2 "TAMBER"]'
  while IFS='=' read -r name value; do
    value="${value//\$\{TEST_DIR\}\/tamber/$dir/home}"
    printf '"%s"=sz:"%s"\n' "$name" "$value"
  done <<<"$settings"
  printf '"%s"=sz:"%s"\n' KRVCTRL_KVL "" VERSION_TABLE KRV_VERSION HELP_PATH "$dir/home/" \
    ALLOW_IGNORE 0
  for key in ZKLIB1.5.5 KRVMGR1.5.5 ZKSQLAPI1.5.5; do echo "[3 \"$key\"]"; done
} >"$dir/registry"
echo "DEMO = sqlite:data/demo.db" >"$dir/services"
export TAMBER_REGISTRY="$dir/registry" TAMBER_SERVICES="$dir/services" XDG_CONFIG_HOME="$dir/config"
# The demo users' password: made here on the first run, read back after.
mkdir -p "$dir/data" && chmod 700 "$dir/data"
if [ ! -s "$dir/data/demo-password" ]; then
  (umask 077 && head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$dir/data/demo-password")
fi
password="$(head -n 1 "$dir/data/demo-password")"
echo "krvwiz-demo: settings and scripts in $dir ($kept)" >&2
status=0
"$root/build/bin/krvwiz" --batch "$op" --connect SYSTEM@DEMO --password-fd 3 3<<<"$password" || status=$?
exit "$status"
