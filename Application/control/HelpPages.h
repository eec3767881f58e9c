// The pages of the help book (plumetra2.htb) that the program opens: a
// page, or a page and an anchor after "#". Every page a window asks for is
// named here, so that the book can be checked to hold it.
#pragma once

namespace help_pages
{
// What the help command shows when it is given no page.
constexpr const wchar_t* c_Main = L"user/main.html";

constexpr const wchar_t* c_All[] = {c_Main};
}  // namespace help_pages
