/* A stand-in for a file manager's folder window: a small window at the
 * screen's left edge, 700 pixels down, that accepts dropped files as
 * text/uri-list. Prints "ready" once shown, then for each drop the URIs one
 * a line followed by "end". */
#include <gtk/gtk.h>
#include <stdio.h>

static void on_received(GtkWidget *w, GdkDragContext *c, gint x, gint y, GtkSelectionData *data,
                        guint info, guint time, gpointer user) {
  (void)w; (void)c; (void)x; (void)y; (void)info; (void)time; (void)user;
  gchar **uris = gtk_selection_data_get_uris(data);
  for (gchar **u = uris; u && *u; u++) printf("%s\n", *u);
  printf("end\n");
  fflush(stdout);
  g_strfreev(uris);
}

static void on_map(GtkWidget *w, gpointer user) {
  (void)w; (void)user;
  printf("ready\n");
  fflush(stdout);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 700);
  gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(window);
  g_signal_connect(window, "drag-data-received", G_CALLBACK(on_received), NULL);
  g_signal_connect(window, "map", G_CALLBACK(on_map), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
