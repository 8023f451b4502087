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

# Accounting periods around today: last month, this month, next month.
this_month=$(date +%Y-%m-01)
for offset in -1 0 1; do
  first=$(date -d "$this_month $offset month" +%Y-%m-01)
  ap=$(date -d "$first" +%Y%m)
  from=$(date -d "$first" +%Y/%m/%d)
  to=$(date -d "$first +1 month -1 day" +%Y/%m/%d)
  sqlite3 "$demo/OrvantaStore.db" "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen)
    VALUES ('01', $ap, '$from', '$to', 'Y', 'Y');"
done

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
# The demo's settings of the service: the system user of the demo store.
umask 077
cat > "$prog_dir/orvService.ini" <<'INI'
[Service]
SystemUserCode=SYSTEM
SystemUserPswd=DEMO
PrivilegedUserCode=
[Database]
ODBCDriver=FreeTDS
INI
umask 022

echo "Demo databases in $demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  secs="${ORV_DEMO_SECONDS:-30}"
  echo "No display: running offscreen for $secs seconds"
  QT_QPA_PLATFORM=offscreen timeout --preserve-status -s TERM "$secs" "$prog_dir/orvHQServer" 01 001 AUTO || true
else
  exec "$prog_dir/orvHQServer" 01 001 AUTO
fi
