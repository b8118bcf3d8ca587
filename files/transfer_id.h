#pragma once

#include <chrono>
#include <string>

// The id of a stored transfer: its time in UTC to the microsecond and 64 random bits,
// "20260301T130509.250123Z-9f86d081884c7d65". Ids sort as their times do, so the greatest is the
// latest, and two made at once on different machines still differ.
std::string new_transfer_id(std::chrono::system_clock::time_point time);
