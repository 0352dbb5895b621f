# SPDX-License-Identifier: MIT
# What hs1-render and its tests need on top of the common packages:
# libsndfile and pkg-config to build it, sox for the speed comparison and
# for making test sounds by hand.
source "$(dirname "$0")/../lib.sh"

ensure_packages libsndfile1-dev libcli11-dev pkg-config sox libsoxr-dev help2man liblilv-dev
