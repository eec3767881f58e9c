# Exports the land of Natural Earth's 1:110m admin-0 countries (public
# domain, CC0) as rings of longitude/latitude pairs for the world map
# generator beside this script. Run once by hand where the Debian packages
# r-base-core and r-cran-rnaturalearthdata are installed:
#   Rscript export-land.R > land110.txt
# The build reads only land110.txt, so it never needs R.
# Loading the data pulls in the sp package the objects are made of.
suppressPackageStartupMessages(library(sp))
data("countries110", package = "rnaturalearthdata")
cat("# Natural Earth 1:110m admin-0 countries, public domain (CC0),",
    "from Debian's r-cran-rnaturalearthdata; made by export-land.R.\n")
cat("# One ring per line: \"+\" outer or \"-\" hole, then lon,lat pairs in degrees.\n")
for (country in countries110@polygons) {
  for (ring in country@Polygons) {
    xy <- ring@coords
    pairs <- paste0(sprintf("%.2f", xy[, 1]), ",", sprintf("%.2f", xy[, 2]), collapse = " ")
    cat(if (ring@hole) "-" else "+", " ", pairs, "\n", sep = "")
  }
}
