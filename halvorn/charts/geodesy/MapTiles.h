#pragma once
// Web Mercator tile mathematics: zoom-17 global pixels (Y growing north), tile
// indices of any zoom (y growing south), ground size of a pixel, and the one
// helper the UTM display needs across the equator.

class CLatLong;
class CUTMEastingNorthing;

double longitudeToMapPixelX(double longitude);
double latitudeToMapPixelY(double latitude);
double mapPixelXToLongitude(double x);
double mapPixelYToLatitude(double y);

int longitudeToMapTileX(double longitude, int zoom);
double longitudeToMapTileXf(double longitude, int zoom);
int latitudeToMapTileY(double latitude, int zoom);
double latitudeToMapTileYf(double latitude, int zoom);
double mapTileXToLongitude(double tileX, int zoom);
double mapTileYToLatitude(double tileY, int zoom);
double metresPerMapPixel(double latitude, int zoom);
void mapTileSpan(int zoom, double& width, double& height);

void adjustUTMAcrossEquator(CUTMEastingNorthing& grid, const CLatLong& from, const CLatLong& reference);
