/* A stand-in for a file manager: a small window at the screen's top-left
 * corner that drags the files named on its command line as text/uri-list.
 * The end-to-end test drives the drag with xdotool. */
#include <gtk/gtk.h>
#include <stdio.h>

static char **uris;

static void on_data_get(GtkWidget *w, GdkDragContext *c, GtkSelectionData *data, guint info,
                        guint time, gpointer user) {
  (void)w; (void)c; (void)info; (void)time; (void)user;
  gtk_selection_data_set_uris(data, uris);
}

static void on_map(GtkWidget *w, gpointer user) {
  (void)w; (void)user;
  printf("ready\n");
  fflush(stdout);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  uris = g_new0(char *, argc);
  for (int i = 1; i < argc; i++) uris[i - 1] = g_filename_to_uri(argv[i], NULL, NULL);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget *box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_data_get), NULL);
  g_signal_connect(window, "map", G_CALLBACK(on_map), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
