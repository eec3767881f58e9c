#include "dialogs/MessagePresenter.h"

namespace
{
CMessagePresenter::Handler g_Handler;  // GUI thread only
}

void CMessagePresenter::SetHandler(Handler handler)
{
  g_Handler = std::move(handler);
}

bool CMessagePresenter::Intercept(const PresentedMessage& message, int& answer)
{
  if (!g_Handler)
    return false;
  answer = g_Handler(message);
  return true;
}
