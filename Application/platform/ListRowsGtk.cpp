#include "platform/ListRows.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/listbox.h>

namespace
{
// One row as the view draws it: its first row's cell, measured with that
// row's text, and the gap the view puts under each row. The view itself
// measures no rows before it is realized.
int RowHeight(GtkTreeView* view)
{
  GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  if (!column)
    return 0;
  GtkTreeIter first;
  if (model && gtk_tree_model_get_iter_first(model, &first))
    gtk_tree_view_column_cell_set_cell_data(column, model, &first, FALSE, FALSE);
  int cell = 0;
  gtk_tree_view_column_cell_get_size(column, nullptr, nullptr, nullptr, nullptr, &cell);
  int separator = 0;
  gtk_widget_style_get(GTK_WIDGET(view), "vertical-separator", &separator, nullptr);
  return cell + separator;
}
}  // namespace

int list_rows::HeightForRows(wxListBox& list, int rows)
{
  // The list box is a scrolled window around a tree view of one column.
  GtkWidget* scrolled = static_cast<GtkWidget*>(list.GetHandle());
  if (!scrolled || !GTK_IS_SCROLLED_WINDOW(scrolled) || !list.m_treeview)
    return list.GetBestSize().GetHeight();
  const int row = RowHeight(list.m_treeview);
  if (row <= 0)
    return list.GetBestSize().GetHeight();
  // The scroll bar is laid out inside the list even while it hides, and a
  // list of one or two rows was lower than the bar's least height: GTK gave
  // the bar less and complained. The bar reports no size while it hides.
  const int c_LeastRows = 3;
  const int shown = std::max(std::min(rows, c_LeastRows), std::min(rows, static_cast<int>(list.GetCount())));

  // The scrolled window adds its frame to the content's least height.
  gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scrolled), row * shown);
  int least = 0;
  gtk_widget_get_preferred_height(scrolled, &least, nullptr);
  // A list whose rows exactly fill it sits where GTK's overlay scroll bar
  // comes and goes, and GTK then allocated that bar less than its least
  // size once; a quarter row's slack keeps it away.
  return std::max(least, row * shown) + row / 4;
}
