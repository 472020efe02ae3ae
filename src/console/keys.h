#pragma once

// Key codes as every layer above the console sees them. Plain keys are their
// character code; extended keys are their PC scan code + 128 (mod 256).
namespace av::key {
constexpr int Backspace = 8;  // also Ctrl-H
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;
constexpr int Space = 32;
constexpr int F1 = 187;
constexpr int F2 = 188;
constexpr int F3 = 189;
constexpr int Home = 199;
constexpr int Up = 200;
constexpr int PgUp = 201;
constexpr int Left = 203;
constexpr int Right = 205;
constexpr int End = 207;
constexpr int Down = 208;
constexpr int PgDn = 209;
// Returned by a back end whose input has run out (script finished, stdin closed).
constexpr int NoInput = -1;

// A letter key in upper case, every other key as it is: answers to questions
// are compared in upper case.
constexpr int upper(int k) { return k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k; }
}  // namespace av::key
