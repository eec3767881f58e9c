// CWebPageView: a web page shown in a child window, for the sign-in window.
// The web engine and the seventy-odd libraries it brings (its script engine,
// media and speech libraries) live in a module of their own that is loaded
// the first time a page is asked for, so a program that never signs in
// neither maps nor relocates them. The module (dialogs/webpage/) implements
// this interface and nothing of the program; everything it needs comes in
// through the Options.
// GUI thread.
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

class wxWindow;

class CWebPageView
{
public:
  struct Options
  {
    // A CA file whose chain a server the system does not know may verify
    // against, for that very host only; empty: the system's trust alone.
    wxString caFile;
    // The main frame's document finished loading, with its address (frames
    // inside the page are not reported).
    std::function<void(const wxString& address)> onLoaded;
    // The page's title changed (the engine may name a page only after its load).
    std::function<void(const wxString& title)> onTitle;
    // What the program's log should warn of.
    std::function<void(const wxString& message)> onWarning;
  };

  virtual ~CWebPageView() = default;

  // The view's window, a child of the parent it was made in; the parent
  // destroys it. The view must be destroyed before its window.
  virtual wxWindow* GetWindow() const = 0;
  virtual void LoadUrl(const wxString& address) = 0;
  virtual wxString GetCurrentUrl() const = 0;
  virtual wxString GetCurrentTitle() const = 0;
  virtual bool IsBusy() const = 0;

  // A view in `parent`, empty until LoadUrl; null, with the reason in the
  // log, when the module is missing or makes no view.
  static std::unique_ptr<CWebPageView> Make(wxWindow* parent, Options options);
};

// The module's one entry point (PlumetraMakeWebPageView), looked up by this name.
extern "C" typedef CWebPageView* (*PlumetraMakeWebPageViewFunction)(wxWindow* parent,
                                                                     const CWebPageView::Options& options);
inline constexpr char c_MakeWebPageViewName[] = "PlumetraMakeWebPageView";
