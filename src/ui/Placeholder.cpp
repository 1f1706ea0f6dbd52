// The UI library gathers every window and widget of the program.
namespace brennomat_ui_placeholder {
int unused = 0;
}
