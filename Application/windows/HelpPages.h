// The pages of the help book (plumetra2.htb) that the program opens: a
// page, or a page and an anchor after "#". Every page a window asks for is
// named here, so that the book can be checked to hold it.
#pragma once

namespace help_pages
{
// What the help command shows when it is given no page.
constexpr const wchar_t* c_Main = L"user/main.html";

// The options window's pages, by its page anchors.
constexpr const wchar_t* c_Options = L"user/options.html";
constexpr const wchar_t* c_OptionsPages[] = {L"user/options.html#general", L"user/options.html#calendars",
                                             L"user/options.html#skins", L"user/options.html#advanced"};

constexpr const wchar_t* c_All[] = {c_Main, c_Options, c_OptionsPages[0], c_OptionsPages[1], c_OptionsPages[2],
                                    c_OptionsPages[3]};
}  // namespace help_pages
