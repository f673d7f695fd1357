CREATE TABLE epsg_area (area_code INTEGER NOT NULL,
	area_name	VARCHAR(80),
area_south_bound_lat DOUBLE PRECISION, area_north_bound_lat DOUBLE PRECISION,
area_west_bound_lon DOUBLE PRECISION, area_east_bound_lon DOUBLE PRECISION);
CREATE TABLE epsg_unitofmeasure (uom_code INTEGER, unit_of_meas_name TEXT, factor_b DOUBLE PRECISION, factor_c DOUBLE PRECISION);
