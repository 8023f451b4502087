#!/usr/bin/env bash
# Installs what is needed, builds, makes the embedded demo databases beside
# the program and starts the server for company 01, branch 001.
# Without a display the program runs on Qt's offscreen platform for
# ORV_DEMO_SECONDS seconds (default 30) and then stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

prog_dir="$PWD/build"
demo="$prog_dir/demo"
mkdir -p "$demo"
make_db() { # name schema seed
  rm -f "$demo/$1.db"
  sqlite3 "$demo/$1.db" < "schema/$2.sql"
  [ -n "${3:-}" ] && sqlite3 "$demo/$1.db" < "schema/demo/$3.sql"
  return 0
}
make_db OrvantaCommon common common
make_db OrvantaStore store store
make_db OrvantaHQ headoffice

cat > "$prog_dir/orvWorkstation.ini" <<'INI'
[System]
Format=A
[Common]
Connector=SQLOLEDB.1
Host=sqlite:demo
DBName=OrvantaCommon
[Local]
Host=sqlite:demo
DBName=OrvantaStore
[Till]
Company=01
Branch=001
INI
if [ ! -f "$prog_dir/orvService.ini" ]; then
  cat > "$prog_dir/orvService.ini" <<'INI'
[Service]
SystemUserCode=SYSTEM
SystemUserPswd=
PrivilegedUserCode=
[Database]
ODBCDriver=FreeTDS
INI
  chmod 600 "$prog_dir/orvService.ini"
fi

echo "Demo databases in $demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  secs="${ORV_DEMO_SECONDS:-30}"
  echo "No display: running offscreen for $secs seconds"
  QT_QPA_PLATFORM=offscreen timeout --preserve-status -s TERM "$secs" "$prog_dir/orvHQServer" 01 001 AUTO || true
else
  exec "$prog_dir/orvHQServer" 01 001 AUTO
fi
