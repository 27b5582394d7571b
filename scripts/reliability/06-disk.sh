#!/usr/bin/env bash
# Figure 6: the disk full (a small tmpfs as the data folder; while selling and at start) and the
# database's disk turning read-only (an ext4 file system told of an error, mounted errors=remount-ro) while sales are
# placed: what the cashier sees, and orders confirmed to the cashier that are not on disk
# afterwards. Needs root (mounts); they are made in a mount namespace of the step's own.
set -euo pipefail
if [[ -z ${REL_PRIVATE_MOUNTS:-} ]]; then
  exec env REL_PRIVATE_MOUNTS=1 unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/till-env.sh"
work=$(rel_work 06-disk)
start_backoffice "$work/office"
trap 'stop_backoffice; umount -q "$work/full/data" "$work/ro/data" 2>/dev/null || true' EXIT
database=data/databases/ralmo_pos_database.db

# Disk full: the data folder on 16 MB of tmpfs; after 20 sales a file takes every free byte, and
# is removed once 5 sales in a row were refused.
full=$work/full
mkdir -p "$full/data"
mount -t tmpfs -o size=16m,mode=0700 tmpfs "$full/data"
write_config "$full/ralmopos.conf" "$office_url"
till_env "$full" "$rel_tool" disk --label "disk full" --open-shop yes --break-at 20 \
  --break "dd if=/dev/zero of='$full/data/filler' bs=64k status=none 2>/dev/null; true" \
  --mend "rm -f '$full/data/filler'" --confirmed "$full/confirmed"
"$rel_tool" check --label "disk full" --db "$full/$database" --confirmed "$full/confirmed"

# The till started again on that folder with the disk already full, space freed after 5 refusals.
dd if=/dev/zero of="$full/data/filler" bs=64k status=none 2>/dev/null || true
till_env "$full" "$rel_tool" disk --label "disk full at start" --first-product 2000000 \
  --break-at 0 --break true --mend "rm -f '$full/data/filler'" --confirmed "$full/confirmed-start"
"$rel_tool" check --label "disk full at start" --db "$full/$database" \
  --confirmed "$full/confirmed-start"

# Read-only: the data folder on ext4 in a file; after 20 sales the file system has an error and
# goes read-only under the running till, as a failing disk does. The check reads it after a
# repair, as a technician would.
ro=$work/ro
mkdir -p "$ro/data"
truncate -s 32M "$ro/disk.img"
mkfs.ext4 -q -F "$ro/disk.img"
mount -o loop,errors=remount-ro "$ro/disk.img" "$ro/data"
chmod 0700 "$ro/data"
device=$(basename "$(findmnt -n -o SOURCE "$ro/data")")
write_config "$ro/ralmopos.conf" "$office_url"
till_env "$ro" "$rel_tool" disk --label "read-only database" --open-shop yes --break-at 20 \
  --break "echo 1 > /sys/fs/ext4/$device/trigger_fs_error" --confirmed "$ro/confirmed"
umount "$ro/data"
e2fsck -fy "$ro/disk.img" || true
mount -o loop "$ro/disk.img" "$ro/data"
"$rel_tool" check --label "read-only database" --db "$ro/$database" --confirmed "$ro/confirmed"
