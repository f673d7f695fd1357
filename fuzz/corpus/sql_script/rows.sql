CREATE TABLE epsg_area (area_code INTEGER, area_name TEXT,
s REAL, n REAL, w REAL, e REAL);
INSERT INTO epsg_area VALUES (1262, 'World', -90, 90, -180, 180);
INSERT INTO epsg_area VALUES

(3229, 'Colombia region', -4.23, 13.68, -79.1, -66.87); INSERT INTO epsg_area VALUES (1, 'a  b', 0,1,0,1);
