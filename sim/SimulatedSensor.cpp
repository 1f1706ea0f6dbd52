// Placeholder until the simulated sensor lands.
namespace brennomat_sim_placeholder {
int unused = 0;
}
