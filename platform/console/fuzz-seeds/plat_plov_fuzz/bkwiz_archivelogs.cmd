run {  
allocate channel c1 type disk format '$TAMBER_HOME\b_%s_%p'; 
set command id to '0:2Nightly0001';

backup full 
   ( archivelog all );
} 