// SPDX-License-Identifier: MIT
// seek.cpp: the replay's snapshots, the seek from the nearest earlier one, and the snapshots made ahead between frames.
#include "recording/seek.h"

#include <algorithm>
#include <vector>

#include "platform/i_system.h"
#include "recording/recorder.h"
#include "recording/snapshot.h"

namespace {

struct kept_snapshot {
    int64_t tick;
    game_snapshot state;
};

std::vector<kept_snapshot> snapshots;   // by tick, at every multiple of spacing up to the last
int64_t spacing = snapshot_spacing_at_first;

// Where index_ahead stopped, to go on from there next time; only while it
// lies beyond the last snapshot.
game_snapshot ahead;
bool have_ahead = false;
bool indexed_all = false;

// The tick the seek in progress goes to; -1 when none is.
int64_t seek_to = -1;

// Ticks played between two looks at the clock.
const int ticks_between_looks = 256;

bool replay_failed()
{
    return !recording_place_now().went_own_way.empty();
}

// Every other snapshot let go, from the second on, and the spacing doubled.
// The last one is kept: it lies at snapshot_limit spacings, an even multiple.
void thin_snapshots()
{
    spacing *= 2;
    std::vector<kept_snapshot> kept;
    for (kept_snapshot &s : snapshots)
        if (s.tick % spacing == 0)
            kept.push_back(std::move(s));
    snapshots.swap(kept);
}

// The last snapshot at or before tick; null when there is none.
const kept_snapshot *snapshot_before(int64_t tick)
{
    auto after = std::upper_bound(snapshots.begin(), snapshots.end(), tick,
                                  [](int64_t t, const kept_snapshot &s) { return t < s.tick; });
    if (after == snapshots.begin())
        return nullptr;
    return &*(after - 1);
}

}   // namespace

size_t snapshot_limit = snapshot_limit_at_first;

void keep_snapshot_if_due()
{
    const int64_t tick = recording_ticks_played();
    const int64_t due = snapshots.empty() ? 0 : snapshots.back().tick + spacing;
    if (tick != due || replay_failed())
        return;
    kept_snapshot taken{tick, game_snapshot()};
    take_snapshot(&taken.state, snapshots.empty() ? nullptr : &snapshots.back().state);
    snapshots.push_back(std::move(taken));
    if (snapshots.size() > snapshot_limit)
        thin_snapshots();
}

void seek_replay(int64_t tick)
{
    // A replay that went its own way stays where it did, to end there.
    if (replay_failed())
        return;
    seek_to = std::max<int64_t>(0, std::min(tick, recording_length()));
}

bool seek_going()
{
    return seek_to >= 0;
}

int64_t seek_target()
{
    return seek_to;
}

void step_seek(long long budget_us)
{
    if (seek_to < 0)
        return;
    const int64_t now = recording_ticks_played();
    const kept_snapshot *from = snapshot_before(seek_to);
    // Played on from where it stands when no snapshot lies closer.
    if (seek_to < now || (from && from->tick > now)) {
        if (!from) {
            seek_to = -1;
            return;
        }
        restore_snapshot(from->state);
    }
    // Far beyond the snapshots a seek plays for minutes: it goes in steps,
    // so that each frame shows how far it has got and each key is taken.
    const long long deadline = i_clock_us() + budget_us;
    auto more = [] { return recording_ticks_played() < seek_to && !replay_failed(); };
    while (more()) {
        for (int n = 0; n < ticks_between_looks && more(); n++) {
            play_recorded_tick();
            keep_snapshot_if_due();
        }
        if (i_clock_us() >= deadline)
            break;
    }
    if (!more())
        seek_to = -1;
}

void stop_seek()
{
    seek_to = -1;
}

void index_ahead(long long budget_us)
{
    if (indexed_all || snapshots.empty() || budget_us <= 0)
        return;
    const long long deadline = i_clock_us() + budget_us;
    game_snapshot own;
    take_snapshot(&own, &snapshots.back().state);

    if (have_ahead && ahead.place.ticks_played > snapshots.back().tick)
        restore_snapshot(ahead);
    else
        restore_snapshot(snapshots.back().state);
    auto more = [] { return recording_ticks_played() < recording_length() && !replay_failed(); };
    bool out_of_time = false;
    while (more()) {
        if (i_clock_us() >= deadline) {
            out_of_time = true;
            break;
        }
        for (int n = 0; n < ticks_between_looks && more(); n++) {
            play_recorded_tick();
            keep_snapshot_if_due();
        }
    }
    if (out_of_time) {
        take_snapshot(&ahead, &snapshots.back().state);
        have_ahead = true;
    } else {
        indexed_all = true;
        have_ahead = false;
        ahead = game_snapshot();
    }

    restore_snapshot(own);
}

bool index_done()
{
    return indexed_all;
}

size_t snapshots_held()
{
    return snapshots.size();
}

int64_t snapshot_spacing()
{
    return spacing;
}

int64_t last_snapshot_tick()
{
    return snapshots.empty() ? -1 : snapshots.back().tick;
}

size_t snapshot_bytes_held()
{
    size_t bytes = 0;
    for (size_t i = 0; i < snapshots.size(); i++)
        bytes += snapshot_own_bytes(snapshots[i].state, i > 0 ? &snapshots[i - 1].state : nullptr);
    return bytes;
}

void reset_seek()
{
    snapshots.clear();
    spacing = snapshot_spacing_at_first;
    snapshot_limit = snapshot_limit_at_first;
    seek_to = -1;
    ahead = game_snapshot();
    have_ahead = false;
    indexed_all = false;
}
