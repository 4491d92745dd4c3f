# Sourced by the scripts that build Windows libraries from Debian's source
# packages. debian_source PACKAGE DIR_GLOB SRC_ROOT fetches PACKAGE's source
# with `apt-get source` into SRC_ROOT once (a private list directory and a
# deb-src entry that uses the same mirror as the machine's own apt sources,
# so the system's package lists are left as they are) and prints the
# unpacked folder (the newest one matching DIR_GLOB).
debian_source() {
  local package="$1" glob="$2" src_root="$3" found mirror apt_dir
  found="$(find "$src_root" -maxdepth 1 -type d -name "$glob" 2>/dev/null | sort | tail -n1)"
  if [ -z "$found" ]; then
    # The machine's Debian mirror, from its deb822 or one-line sources.
    mirror="$(grep -h -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' |
              grep -v security | head -n1 || true)"
    if [ -z "$mirror" ]; then
      mirror="$(grep -h -E '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                sed -E 's/\[[^]]*\]//' | awk '{print $2}' | grep -v security | head -n1 || true)"
    fi
    mirror="${mirror:-http://deb.debian.org/debian}"
    apt_dir="$src_root/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
    echo "deb-src $mirror bookworm main" > "$apt_dir/sources.list"
    local apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
                    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
                    -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
    # The lists are fetched once for all the libraries.
    [ -n "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v partial)" ] ||
      apt-get "${apt_opts[@]}" update >&2
    (cd "$src_root" && apt-get "${apt_opts[@]}" source "$package" >&2)
    found="$(find "$src_root" -maxdepth 1 -type d -name "$glob" | sort | tail -n1)"
  fi
  [ -n "$found" ] || { echo "$package source not found under $src_root" >&2; return 1; }
  echo "$found"
}
